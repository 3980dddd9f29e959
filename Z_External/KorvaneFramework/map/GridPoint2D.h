// One cell of an area grid: its centre in the 2D plane and whether a path may
// enter it.
#pragma once

#include "engine/core/MathTypes.h"

namespace Korvane::Path {

struct GridPoint2D {
  Engine::Vec2 position{0};
  bool reachable = true;
};

}  // namespace Korvane::Path
