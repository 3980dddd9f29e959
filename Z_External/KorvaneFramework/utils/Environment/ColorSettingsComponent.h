// Declares a scene's colour setups before ordinary components start, and
// removes them again with the scene.
#pragma once

#include <vector>

#include "Z_External/KorvaneFramework/utils/Environment/ColorSetup.h"
#include "engine/core/Component.h"

namespace Korvane::Environment {

class ColorSettingsComponent : public Engine::Component {
 public:
  static constexpr int kExecutionOrder = -1;

  std::vector<ColorSetup> colors{ColorSetup(
      "DefaultColor", {Engine::Color::Red(), Engine::Color::Green(), Engine::Color::Blue()})};
  bool selectColorOnStart = true;
  bool removeColorsWhenComponentDestroyed = true;

  void Awake() override;
  void OnDestroy() override;

 private:
  bool added_ = false;
};

}  // namespace Korvane::Environment
