// What a collision message carries: the other collider and body, the contact
// points and how fast the two met.
#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};  // points from the other collider towards this one
  float separation = 0;
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
  Transform* transform = nullptr;  // the other collider's transform
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity{0};  // other's velocity minus this one's, just before the step
  Vec3 impulse{0};           // total impulse the solver applied to this side
};

}  // namespace Engine
