// The search record of one cell during a path search: costs from the start
// and to the end, and the record it was reached from.
#pragma once

#include "engine/core/MathTypes.h"

namespace Korvane::Path {

struct PathNode {
  Engine::Vec2Int index{0};
  int gCost = 0;
  int hCost = 0;
  const PathNode* parent = nullptr;

  int fCost() const { return gCost + hCost; }
};

}  // namespace Korvane::Path
