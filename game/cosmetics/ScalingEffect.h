// Swells its object from its rest scale towards `scalingMultiplier` times it
// by an amount its user sets every frame (0 rest, 1 full).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class ScalingEffect : public Engine::Component {
 public:
  float scalingMagnitude = 1;
  // Templates tune it; 1 (no swell) until they do.
  float scalingMultiplier = 1;
  Engine::Vec3 cachedScale{1};

  void Start() override;
  void Update() override;
};
