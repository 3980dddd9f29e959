// A persistent 2D vector preference.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsVector2 : public PrefsData::PrefsVar<Engine::Vec2> {
 public:
  PrefsVector2(std::string varName, Engine::Vec2 defaultValue)
      : PrefsVar(std::move(varName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
