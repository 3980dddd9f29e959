// A persistent fixed-length array of 64-bit integer values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsArrayLong : public PrefsData::PrefsArray<std::int64_t> {
 public:
  PrefsArrayLong(std::string ArrayName,
                 std::optional<std::vector<std::int64_t>> defaultValue = std::nullopt)
      : PrefsArray(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
