// A persistent 3D vector preference.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsVector3 : public PrefsData::PrefsVar<Engine::Vec3> {
 public:
  PrefsVector3(std::string varName, Engine::Vec3 defaultValue)
      : PrefsVar(std::move(varName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
