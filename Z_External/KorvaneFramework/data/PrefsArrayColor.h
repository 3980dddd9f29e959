// A persistent fixed-length array of colour values.
#pragma once

#include "Z_External/KorvaneFramework/data/PrefsData.h"

namespace Korvane::Data {

class PrefsArrayColor : public PrefsData::PrefsArray<Engine::Color> {
 public:
  PrefsArrayColor(std::string ArrayName,
                  std::optional<std::vector<Engine::Color>> defaultValue = std::nullopt)
      : PrefsArray(std::move(ArrayName), std::move(defaultValue)) {}
};

}  // namespace Korvane::Data
