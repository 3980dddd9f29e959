// A persistent fixed-length array of 3D vector values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsArrayVector3 : public PrefsData::PrefsArray<Engine::Vec3> {
 public:
  PrefsArrayVector3(std::string ArrayName,
                    std::optional<std::vector<Engine::Vec3>> defaultValue = std::nullopt)
      : PrefsArray(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
