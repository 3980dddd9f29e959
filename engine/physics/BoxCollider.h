// An oriented box shape: centre and full size in the object's space.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
 public:
  Vec3 center{0};
  Vec3 size{1};
  ShapeDesc Describe() const override;
};

}  // namespace Engine
