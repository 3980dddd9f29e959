// A box in the x-y plane: offset from the object and full size, before scale.
#pragma once

#include "engine/physics/Collider2D.h"

namespace Engine {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1};
  ShapeDesc Describe() const override;
};

}  // namespace Engine
