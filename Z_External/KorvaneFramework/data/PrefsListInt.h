// A persistent growable list of 32-bit integer values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsListInt : public PrefsData::PrefsList<std::int32_t> {
 public:
  PrefsListInt(std::string ArrayName,
               std::optional<std::vector<std::int32_t>> defaultValue = std::nullopt)
      : PrefsList(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
