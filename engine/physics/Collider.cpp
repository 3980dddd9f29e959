/*
 * Ties a 3D shape to the current physics world while it is enabled and answers geometric questions
 * about it. Body and bounds lookups ask the world first and fall back to the component's own
 * parents or centre, while ClosestPoint works from Describe and the transform alone.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

void Collider::OnEnable() {
  if (auto* w = PhysicsWorld::Current()) w->Add(this);
}

void Collider::OnDisable() {
  if (auto* w = PhysicsWorld::Current()) w->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (auto* w = PhysicsWorld::Current()) return w->AttachedBodyOf(this);
  return GetComponentInParent<Rigidbody>();
}

Vec3 Collider::WorldCenter() const {
  const Transform* t = transform();
  return t->position() + t->rotation() * (Describe().center * t->lossyScale());
}

Bounds Collider::bounds() const {
  Bounds b;
  // Without a world, or when ShapeBounds returns false, the caller gets a zero-size box at the
  // shape's centre.
  if (auto* w = PhysicsWorld::Current(); w && w->ShapeBounds(this, b)) return b;
  return Bounds(WorldCenter(), Vec3(0));
}

Vec3 Collider::ClosestPoint(Vec3 position) const {
  const Transform* t = transform();
  const ShapeDesc d = Describe();
  const Vec3 scale = glm::abs(t->lossyScale());
  const Quat rot = t->rotation();
  const Vec3 c = WorldCenter();
  // Only the rotation is undone, so q stays in world units and the scale goes into the extents
  // below.
  const Vec3 q = glm::inverse(rot) * (position - c);
  Vec3 local = q;
  switch (d.kind) {
    case ShapeKind::Box: {
      const Vec3 half = glm::abs(d.size) * scale * 0.5f;
      local = glm::clamp(q, -half, half);
      break;
    }
    case ShapeKind::Sphere: {
      const float r = std::abs(d.radius) * std::max(scale.x, std::max(scale.y, scale.z));
      const float len = glm::length(q);
      // A point at the centre has len 0 and never passes this test, so there is no division by
      // zero.
      if (len > r) local = q * (r / len);
      break;
    }
    case ShapeKind::Capsule: {
      const int axis = std::clamp(d.direction, 0, 2);
      const float r = std::abs(d.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      // The height includes both caps: height 2 and radius 0.5 at unit scale leave a half segment
      // of 0.5. A height below the diameter gives 0, which makes the capsule a sphere.
      const float half = std::max(std::abs(d.height) * scale[axis] * 0.5f - r, 0.0f);
      Vec3 onAxis(0);
      onAxis[axis] = std::clamp(q[axis], -half, half);
      const Vec3 off = q - onAxis;
      const float len = glm::length(off);
      if (len > r) local = onAxis + off * (r / len);
      break;
    }
  }
  return c + rot * local;
}

ENGINE_REGISTER_TYPE(Collider, "Collider") { t.Field("isTrigger", &Collider::isTrigger); }

}  // namespace Engine
