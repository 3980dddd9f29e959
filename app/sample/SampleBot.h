// The sample's built-in player: presses the menus' buttons and steers the
// runner around the buildings with finger 0, through the same input
// injection a person's touches take.
#pragma once

#include "engine/core/MathTypes.h"

namespace Korvane::Sample {

class SampleBot {
 public:
  // Looks at the frame just ended and queues the touches for the next one.
  void BeforeFrame();

 private:
  void Tap(const char* path);
  float ChooseLane(Engine::Vec3 player) const;

  bool fingerDown_ = false;
  float fingerCentre_ = 0.5f;  // normalised x where the stick's centre was put
  int tapCooldown_ = 0;
};

}  // namespace Korvane::Sample
