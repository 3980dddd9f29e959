// The character mover: what CharacterController's Move and SimpleMove do.
// It sits next to the world's sweep-and-slide, which does the moving, so the
// component itself only holds its settings and what the last move found.
#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

class CharacterController;
enum class CollisionFlags : int;

struct CharacterMover {
  static CollisionFlags Move(CharacterController& cc, Vec3 delta);
  static bool SimpleMove(CharacterController& cc, Vec3 speed);
};

}  // namespace Engine
