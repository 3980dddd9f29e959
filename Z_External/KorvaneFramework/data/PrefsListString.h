// A persistent growable list of string values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsListString : public PrefsData::PrefsList<std::string> {
 public:
  PrefsListString(std::string ArrayName,
                  std::optional<std::vector<std::string>> defaultValue = std::nullopt)
      : PrefsList(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
