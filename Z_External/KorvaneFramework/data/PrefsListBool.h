// A persistent growable list of boolean values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsListBool : public PrefsData::PrefsList<bool> {
 public:
  PrefsListBool(std::string ArrayName, std::optional<std::vector<bool>> defaultValue = std::nullopt)
      : PrefsList(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
