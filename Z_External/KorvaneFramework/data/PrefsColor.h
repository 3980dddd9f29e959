// A persistent colour preference.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

// Stored as one "r:g:b:a" string, such as "1:0:0:1"; text without exactly four readable numbers
// gives defaultValue.
class PrefsColor : public PrefsData::PrefsVar<Engine::Color> {
 public:
  PrefsColor(std::string varName, Engine::Color defaultValue)
      : PrefsVar(std::move(varName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
