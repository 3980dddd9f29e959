// A persistent float preference.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

// A key that exists but holds no float is logged as unreadable, and defaultValue is used.
class PrefsFloat : public PrefsData::PrefsVar<float> {
 public:
  PrefsFloat(std::string varName, float defaultValue)
      : PrefsVar(std::move(varName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
