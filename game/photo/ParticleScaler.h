// Keeps a particle burst's size and speed in proportion to its object's
// world scale, relative to the scale it was authored at.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class ParticleScaler : public Engine::Component {
 public:
  // Left at zero in a scene, they are taken from the effect when it first wakes.
  Engine::Vec3 initialWorldScale{0};
  float initialStartSize = 0;
  float initialStartSpeed = 0;

  void ApplyScale();

  void Awake() override;
};
