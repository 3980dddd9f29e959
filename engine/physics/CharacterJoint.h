// A ball-and-socket joint with a twist range about `axis` and a swing cone,
// linking this object's rigid body to `connectedBody` (or to the world when
// empty); the joints of a ragdoll.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace Engine {

class Rigidbody;
class PhysicsWorld;
struct JointSlot;

class CharacterJoint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0};                // in this object's space
  Vec3 axis{1, 0, 0};            // twist axis, this object's space
  Vec3 swingAxis{0, 1, 0};       // first swing axis, this object's space
  float lowTwistLimit = -20.0f;  // degrees
  float highTwistLimit = 70.0f;
  float swing1Limit = 40.0f;  // about swingAxis
  float swing2Limit = 40.0f;  // about the axis normal to both
  bool enableProjection = false;
  bool enableCollision = false;  // let the two linked bodies collide with each other

  // Physics state lives in the physics world; none of the per-frame messages.
  bool ReceivesMessages() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  JointSlot* slot_ = nullptr;
};

}  // namespace Engine
