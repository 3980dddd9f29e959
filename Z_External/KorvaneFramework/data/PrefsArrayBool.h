// A persistent fixed-length array of boolean values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsArrayBool : public PrefsData::PrefsArray<bool> {
 public:
  PrefsArrayBool(std::string ArrayName,
                 std::optional<std::vector<bool>> defaultValue = std::nullopt)
      : PrefsArray(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
