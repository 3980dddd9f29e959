// Spins its object about its own axes at `speed` times `rotationVector`
// degrees per second.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class RotateObject : public Engine::Component {
 public:
  float speed = 0;
  Engine::Vec3 rotationVector{1, 0, 0};

  void Update() override;
};
