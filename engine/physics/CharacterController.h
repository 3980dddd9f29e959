// A capsule that moves only when told to, stopping at and sliding along what
// it meets instead of being pushed by the simulation. Trigger volumes see it
// like any other moving collider.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class CharacterController : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;
  float height = 2.0f;
  float slopeLimit = 45.0f;  // degrees; steeper ground counts as a wall
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float minMoveDistance = 0.001f;

  // Moves by `delta` (world units), stopping at solid colliders and sliding
  // along them; triggers are passed through. Returns where it touched.
  CollisionFlags Move(Vec3 delta);
  // Moves at `speed` (units per second, horizontal) for this frame, with gravity.
  bool SimpleMove(Vec3 speed);

  bool isGrounded() const { return grounded_; }
  CollisionFlags collisionFlags() const { return flags_; }
  // Speed of the last move.
  Vec3 velocity() const { return velocity_; }

  ShapeDesc Describe() const override;

 private:
  friend struct CharacterMover;
  bool grounded_ = false;
  CollisionFlags flags_ = CollisionFlags::None;
  Vec3 velocity_{0};
  float fallSpeed_ = 0;
};

}  // namespace Engine
