// Swells its object by an amount its user sets every frame.
#pragma once

#include "engine/core/Component.h"

class ScalingEffect : public Engine::Component {
 public:
  float scalingMagnitude = 1;
};
