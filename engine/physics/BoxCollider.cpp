/*
 * Passes the box's centre and size on exactly as set, with no scale applied, and registers both as
 * named fields.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/TypeRegistration.h"

namespace Engine {

Collider::ShapeDesc BoxCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.center = center;
  d.size = size;
  return d;
}

ENGINE_REGISTER_TYPE(BoxCollider, "BoxCollider") {
  t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

}  // namespace Engine
