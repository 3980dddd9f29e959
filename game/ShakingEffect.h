// Shakes its object by an amount its user sets every frame.
#pragma once

#include "engine/core/Component.h"

class ShakingEffect : public Engine::Component {
 public:
  float shakingEffectMagnitude = 1;
};
