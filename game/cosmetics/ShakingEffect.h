// Shakes its object around its rest position by an amount its user sets
// every frame (0 still, 1 the full `shakingMagnitude`).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class ShakingEffect : public Engine::Component {
 public:
  enum EShakingAxis { eRightUp = 0, eRightForward = 1, eUpForward = 2 };

  float shakingEffectMagnitude = 1;
  Engine::Vec2 shakingMagnitude{2, 2};
  bool useLocalVector = true;
  EShakingAxis shakingAxis = eRightUp;
  Engine::Vec3 cachedPosition{0};

  void Start() override;
  void Update() override;

  // The offset for the scaled draw m along the chosen axes.
  Engine::Vec3 Offset(Engine::Vec2 m) const;
};
