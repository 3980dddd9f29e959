// A persistent growable list of 2D vector values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsListVector2 : public PrefsData::PrefsList<Engine::Vec2> {
 public:
  PrefsListVector2(std::string ArrayName,
                   std::optional<std::vector<Engine::Vec2>> defaultValue = std::nullopt)
      : PrefsList(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
