// A persistent growable list of 64-bit integer values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsListLong : public PrefsData::PrefsList<std::int64_t> {
 public:
  PrefsListLong(std::string ArrayName,
                std::optional<std::vector<std::int64_t>> defaultValue = std::nullopt)
      : PrefsList(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
