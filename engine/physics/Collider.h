// Base of the 3D collision shapes. A collider registers with the physics world
// while enabled; on a rigid body (its own object or an ancestor's) it becomes
// part of that body's compound shape, otherwise it is static scenery.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class Rigidbody;
class PhysicsWorld;
struct ColliderSlot;

class Collider : public Component {
 public:
  enum class ShapeKind { Box, Sphere, Capsule };
  // The shape in the collider's own space before scale.
  struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0};
    Vec3 size{1};       // box: full size
    float radius = 0;   // sphere, capsule
    float height = 0;   // capsule, end to end
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
  };

  bool isTrigger = false;

  // The body this collider moves with, or null for static scenery.
  Rigidbody* attachedRigidbody() const;
  // World axis-aligned box around the shape.
  Bounds bounds() const;
  // The point on the shape nearest to `position`; `position` itself when inside.
  Vec3 ClosestPoint(Vec3 position) const;

  virtual ShapeDesc Describe() const = 0;
  // Centre of the shape in world space and its rotation.
  Vec3 WorldCenter() const;

  // Physics state lives in the physics world; none of the per-frame messages.
  bool ReceivesMessages() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  ColliderSlot* slot_ = nullptr;
};

}  // namespace Engine
