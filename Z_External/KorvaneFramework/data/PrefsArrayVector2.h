// A persistent fixed-length array of 2D vector values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsArrayVector2 : public PrefsData::PrefsArray<Engine::Vec2> {
 public:
  PrefsArrayVector2(std::string ArrayName,
                    std::optional<std::vector<Engine::Vec2>> defaultValue = std::nullopt)
      : PrefsArray(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
