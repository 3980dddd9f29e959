// A persistent 32-bit integer preference.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsInt : public PrefsData::PrefsVar<std::int32_t> {
 public:
  PrefsInt(std::string varName, std::int32_t defaultValue)
      : PrefsVar(std::move(varName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
