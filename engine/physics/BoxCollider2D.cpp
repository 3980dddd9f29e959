/*
 * Describes the box from its own size and an inherited offset; only size is registered here, on
 * top of Collider2D.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/scene/TypeRegistration.h"

namespace Engine {

Collider2D::ShapeDesc BoxCollider2D::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.offset = offset;
  d.size = size;
  return d;
}

ENGINE_REGISTER_TYPE(BoxCollider2D, "BoxCollider2D") {
  t.Base<Collider2D>().Field("size", &BoxCollider2D::size);
}

}  // namespace Engine
