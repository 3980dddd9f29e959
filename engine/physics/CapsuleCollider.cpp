/*
 * Passes the capsule's fields on exactly as set: a height below twice the radius is not raised
 * here, and direction is not checked to lie in 0 to 2.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/TypeRegistration.h"

namespace Engine {

Collider::ShapeDesc CapsuleCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center;
  d.radius = radius;
  d.height = height;
  d.direction = direction;
  return d;
}

ENGINE_REGISTER_TYPE(CapsuleCollider, "CapsuleCollider") {
  t.Base<Collider>()
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace Engine
