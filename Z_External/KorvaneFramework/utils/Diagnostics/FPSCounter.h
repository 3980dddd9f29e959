// A smoothed frame time and rate in the top-left corner.
#pragma once

#include <string>

#include "Z_External/KorvaneFramework/utils/Diagnostics/FrameRateColor.h"
#include "engine/core/Component.h"

namespace Korvane::Diagnostics {

class FPSCounter : public Engine::Component {
 public:
  float targetFPS = 60;
  DisplayColors displayColors = DefaultDisplayColors();
  float deltaTime = 0;
  // Off when a host panel shows Text() itself: the component then only keeps the figure.
  bool drawOwnGUI = true;

  void Update() override;
  void OnGUI() override;
  std::string Text() const;
};

}  // namespace Korvane::Diagnostics
