// A persistent fixed-length array of 32-bit integer values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsArrayInt : public PrefsData::PrefsArray<std::int32_t> {
 public:
  PrefsArrayInt(std::string ArrayName,
                std::optional<std::vector<std::int32_t>> defaultValue = std::nullopt)
      : PrefsArray(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
