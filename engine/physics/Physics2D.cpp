/*
 * Forwards 2D box queries to the current Physics2DWorld, which brings its bodies up to date before
 * it looks; without a world a query finds nothing.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/Physics2DWorld.h"

namespace Engine {

bool Physics2D::queriesHitTriggers = true;

Collider2D* Physics2D::OverlapBox(Vec2 point, Vec2 size, float angle, std::uint32_t layerMask,
                                  float minDepth, float maxDepth) {
  auto* w = Physics2DWorld::Current();
  if (!w) return nullptr;
  // The trailing true stops the world after the earliest enabled match, so this list holds at most
  // one collider.
  auto found = w->OverlapBox(point, size, angle, layerMask, minDepth, maxDepth, true);
  return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 point, Vec2 size, float angle,
                                                  std::uint32_t layerMask, float minDepth,
                                                  float maxDepth) {
  auto* w = Physics2DWorld::Current();
  if (!w) return {};
  return w->OverlapBox(point, size, angle, layerMask, minDepth, maxDepth, false);
}

}  // namespace Engine
