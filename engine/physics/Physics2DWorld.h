// The runtime's Box2D world: one static body per enabled 2D collider, placed
// from its transform when a query needs it. Engine-internal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/System.h"

namespace Engine {

class Collider2D;

class Physics2DWorld final : public EngineSystem {
 public:
  Physics2DWorld();
  ~Physics2DWorld() override;
  static Physics2DWorld* Current();

  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void Sync();
  std::vector<Collider2D*> OverlapBox(Vec2 point, Vec2 size, float angleDegrees, std::uint32_t mask,
                                      float minDepth, float maxDepth, bool firstOnly);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
