// Marks a box of the scene as ground for the navigation mesh (a carpet, a
// floor). Area 0 is walkable; area 1 blocks; other areas up to 15 are
// walkable and can be masked out by agents and queries.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/navigation/NavMeshData.h"

namespace Engine {

class NavMeshSource : public Component {
 public:
  Vec3 center{0};  // local space
  Vec3 size{1};    // local space, scaled by the transform
  int area = 0;

  // The box in world space, as the mesh builder takes it.
  NavMeshBuildBox WorldBox() const;
};

}  // namespace Engine
