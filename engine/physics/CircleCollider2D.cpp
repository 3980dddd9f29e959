/*
 * Hands out the circle's unscaled radius and offset as a fresh description on each call, and
 * registers the radius field.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/scene/TypeRegistration.h"

namespace Engine {

Collider2D::ShapeDesc CircleCollider2D::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Circle;
  d.offset = offset;
  d.radius = radius;
  return d;
}

ENGINE_REGISTER_TYPE(CircleCollider2D, "CircleCollider2D") {
  t.Base<Collider2D>().Field("radius", &CircleCollider2D::radius);
}

}  // namespace Engine
