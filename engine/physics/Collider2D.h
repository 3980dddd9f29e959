// Base of the 2D shapes, which live in the x-y plane of their object's
// transform (position x, y and the turn about z) and answer Physics2D queries.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class Physics2DWorld;
struct Collider2DSlot;

class Collider2D : public Component {
 public:
  enum class ShapeKind { Box, Circle };
  struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec2 offset{0};
    Vec2 size{1};
    float radius = 0.5f;
  };

  bool isTrigger = false;
  Vec2 offset{0};

  virtual ShapeDesc Describe() const = 0;

  // Physics state lives in the physics world; none of the per-frame messages.
  bool ReceivesMessages() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics2DWorld;
  Collider2DSlot* slot_ = nullptr;
};

}  // namespace Engine
