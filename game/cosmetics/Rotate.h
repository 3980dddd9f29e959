// Spins its object about its own vertical axis.
#pragma once

#include "engine/core/Component.h"

class Rotate : public Engine::Component {
 public:
  // Degrees per second.
  float rotationSpeed = 0;

  void Update() override;
};
