// A persistent fixed-length array of float values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsArrayFloat : public PrefsData::PrefsArray<float> {
 public:
  PrefsArrayFloat(std::string ArrayName,
                  std::optional<std::vector<float>> defaultValue = std::nullopt)
      : PrefsArray(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
