// A persistent boolean preference.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

// Kept in the store as an integer, 1 or 0; a nonzero stored integer loads as true.
class PrefsBool : public PrefsData::PrefsVar<bool> {
 public:
  PrefsBool(std::string varName, bool defaultValue)
      : PrefsVar(std::move(varName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
