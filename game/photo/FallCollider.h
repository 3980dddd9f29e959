// A fall zone beside the carpet: a fan pushed into it goes limp and is thrown
// sideways once, and every limp body part lying in it keeps being pushed the
// same way, so fans that fall here are gone for good.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class CrowdCharacterController;

class FallCollider : public Engine::Component {
 public:
  float bumpForceMagnitude = 0;
  bool isRight = true;  // pushes towards the zone's own left

  Engine::Vec3 PushDirection() const;

  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerStay(Engine::Collider* other) override;

 private:
  // The fan a collider belongs to, or null when it is none or already thrown.
  static CrowdCharacterController* ThrowableFan(Engine::Collider* other);
};
