// A persistent 64-bit integer preference.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsLong : public PrefsData::PrefsVar<std::int64_t> {
 public:
  PrefsLong(std::string varName, std::int64_t defaultValue)
      : PrefsVar(std::move(varName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
