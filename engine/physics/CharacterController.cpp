// The CharacterController component: its settings, its shape and what its
// last move found. The moving itself is the character mover's (CharacterMover).
#include "engine/physics/CharacterController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

Collider::ShapeDesc CharacterController::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center;
  d.radius = radius;
  // Height counts both round ends, so below twice the radius no capsule exists: radius 0.5 with
  // height 0.6 becomes 1.0, a plain sphere.
  d.height = std::max(height, 2 * radius);
  // Fixed to y: the mover sweeps the capsule unrotated and measures its feet straight down.
  d.direction = 1;
  return d;
}

CollisionFlags CharacterController::Move(Vec3 delta) { return CharacterMover::Move(*this, delta); }

// Returns whether the character stands on ground after the move, not whether it moved.
bool CharacterController::SimpleMove(Vec3 speed) {
  return CharacterMover::SimpleMove(*this, speed);
}

// Only settings are registered; grounded_, flags_, velocity_ and fallSpeed_ are results that moves
// write again.
ENGINE_REGISTER_TYPE(CharacterController, "CharacterController") {
  t.Base<Collider>()
      .Field("center", &CharacterController::center)
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

}  // namespace Engine
