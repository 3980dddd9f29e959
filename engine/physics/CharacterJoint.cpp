/*
 * Enters the joint in the current physics world while it is enabled and takes it out when
 * disabled. With no world running, both do nothing.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

void CharacterJoint::OnEnable() {
  if (auto* w = PhysicsWorld::Current()) w->Add(this);
}

void CharacterJoint::OnDisable() {
  if (auto* w = PhysicsWorld::Current()) w->Remove(this);
}

// slot_ is left out: it is a pointer for PhysicsWorld, a friend of the class, and means nothing
// outside the running world.
ENGINE_REGISTER_TYPE(CharacterJoint, "CharacterJoint") {
  t.Field("connectedBody", &CharacterJoint::connectedBody)
      .Field("anchor", &CharacterJoint::anchor)
      .Field("axis", &CharacterJoint::axis)
      .Field("swingAxis", &CharacterJoint::swingAxis)
      .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
      .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
      .Field("swing1Limit", &CharacterJoint::swing1Limit)
      .Field("swing2Limit", &CharacterJoint::swing2Limit)
      .Field("enableProjection", &CharacterJoint::enableProjection)
      .Field("enableCollision", &CharacterJoint::enableCollision);
}

}  // namespace Engine
