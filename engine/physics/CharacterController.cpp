#include "engine/physics/CharacterController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

namespace {
// The step being simulated: the fixed one inside fixed updates.
float FrameTime() { return Time::inFixedTimeStep ? Time::fixedDeltaTime : Time::deltaTime; }
}  // namespace

Collider::ShapeDesc CharacterController::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center;
  d.radius = radius;
  d.height = std::max(height, 2 * radius);
  d.direction = 1;
  return d;
}

CollisionFlags CharacterController::Move(Vec3 delta) {
  const Vec3 before = transform()->position();
  CollisionFlags flags = CollisionFlags::None;
  if (glm::length(delta) >= minMoveDistance) {
    if (auto* w = PhysicsWorld::Current(); w && isActiveAndEnabled())
      flags = w->MoveCharacter(this, delta);
    else
      transform()->SetPosition(before + delta);
  }
  flags_ = flags;
  grounded_ = HasFlag(flags, CollisionFlags::Below);
  const float dt = FrameTime();
  velocity_ = dt > 0 ? (transform()->position() - before) / dt : Vec3(0);
  return flags;
}

bool CharacterController::SimpleMove(Vec3 speed) {
  const float dt = FrameTime();
  fallSpeed_ = grounded_ ? Physics::gravity.y * dt : fallSpeed_ + Physics::gravity.y * dt;
  Move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
  if (grounded_) fallSpeed_ = 0;
  return grounded_;
}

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
