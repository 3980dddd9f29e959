// Queries on the active navigation mesh.
#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

struct NavMeshHit {
  Vec3 position{0};
  float distance = 0;
  bool hit = false;
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  // The mesh point nearest `sourcePosition` within `maxDistance`, on an area
  // in `areaMask`. False (position and distance infinite) when there is none.
  static bool SamplePosition(Vec3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  // The corner points of the shortest path; false when either end is off the
  // mesh. A path that cannot reach `target` ends as near as it gets (partial).
  static bool CalculatePath(Vec3 source, Vec3 target, int areaMask, std::vector<Vec3>& corners);
};

}  // namespace Engine
