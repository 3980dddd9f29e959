// A sphere shape; non-uniform scale uses the largest axis, as the reference engine does.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;
  ShapeDesc Describe() const override;
};

}  // namespace Engine
