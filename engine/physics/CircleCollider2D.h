// A circle in the x-y plane; scale uses the larger of x and y.
#pragma once

#include "engine/physics/Collider2D.h"

namespace Engine {

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  ShapeDesc Describe() const override;
};

}  // namespace Engine
