// A persistent growable list of float values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsListFloat : public PrefsData::PrefsList<float> {
 public:
  PrefsListFloat(std::string ArrayName,
                 std::optional<std::vector<float>> defaultValue = std::nullopt)
      : PrefsList(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
