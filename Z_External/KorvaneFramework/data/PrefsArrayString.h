// A persistent fixed-length array of string values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsArrayString : public PrefsData::PrefsArray<std::string> {
 public:
  PrefsArrayString(std::string ArrayName,
                   std::optional<std::vector<std::string>> defaultValue = std::nullopt)
      : PrefsArray(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
