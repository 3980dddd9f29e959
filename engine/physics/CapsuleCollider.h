// A capsule along one local axis (0 x, 1 y, 2 z); `height` is end to end.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  ShapeDesc Describe() const override;
};

}  // namespace Engine
