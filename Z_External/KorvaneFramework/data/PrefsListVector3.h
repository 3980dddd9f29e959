// A persistent growable list of 3D vector values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsListVector3 : public PrefsData::PrefsList<Engine::Vec3> {
 public:
  PrefsListVector3(std::string ArrayName,
                   std::optional<std::vector<Engine::Vec3>> defaultValue = std::nullopt)
      : PrefsList(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
