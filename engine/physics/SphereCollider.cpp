/*
 * Describes a sphere by its own centre and radius, with no scale applied, and registers both
 * fields with Collider as base.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/TypeRegistration.h"

namespace Engine {

Collider::ShapeDesc SphereCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.center = center;
  d.radius = radius;
  return d;
}

ENGINE_REGISTER_TYPE(SphereCollider, "SphereCollider") {
  t.Base<Collider>()
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
}

}  // namespace Engine
