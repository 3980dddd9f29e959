// Marks a box of the scene as ground for the navigation mesh (a carpet, a
// floor). Area 0 is walkable; area 1 blocks; other areas up to 15 are
// walkable and can be masked out by agents and queries.
#pragma once

#include <optional>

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

  // World-space corners of a box, lowest and highest on each axis.
  struct Corners {
    Vec3 min{0};
    Vec3 max{0};
  };
  // The walkable source of the loaded scenes with the most ground (x by z
  // in world space), the first found among equals; none if no walkable
  // source has any. Where a crowd can be stood up without knowing the level.
  static std::optional<Corners> LargestWalkableBox();
};

}  // namespace Engine
