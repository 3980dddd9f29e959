// A persistent growable list of colour values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsListColor : public PrefsData::PrefsList<Engine::Color> {
 public:
  PrefsListColor(std::string ArrayName,
                 std::optional<std::vector<Engine::Color>> defaultValue = std::nullopt)
      : PrefsList(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
