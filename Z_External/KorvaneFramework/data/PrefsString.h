// A persistent string preference.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

// The text is stored as it is, with no escaping; a key holding no string gives defaultValue.
class PrefsString : public PrefsData::PrefsVar<std::string> {
 public:
  PrefsString(std::string varName, std::string defaultValue)
      : PrefsVar(std::move(varName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
