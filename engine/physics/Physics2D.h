// Queries against the 2D colliders (x-y plane). Colliders moved since the
// last query are brought up to date first.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

class Collider2D;

class Physics2D {
 public:
  static constexpr std::uint32_t kDefaultRaycastLayers = 0xFFFFFFFBu;
  static bool queriesHitTriggers;

  // The first collider (in the order they were enabled) overlapping the box
  // centred at `point`, `size` wide and turned `angle` degrees; null if none.
  static Collider2D* OverlapBox(Vec2 point, Vec2 size, float angle,
                                std::uint32_t layerMask = kDefaultRaycastLayers,
                                float minDepth = -1e30f, float maxDepth = 1e30f);
  static std::vector<Collider2D*> OverlapBoxAll(Vec2 point, Vec2 size, float angle,
                                                std::uint32_t layerMask = kDefaultRaycastLayers,
                                                float minDepth = -1e30f, float maxDepth = 1e30f);
};

}  // namespace Engine
