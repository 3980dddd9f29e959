// An input that does not look at the game: nothing after the start tap, the
// stick held one way, or the stick swept from side to side on a fixed
// period. A level that such an input wins asks for no play; the level
// validation plays every level with each of them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace App {

struct FixedInput {
  enum Kind { eNone, eHold, eSweep };
  Kind kind = eNone;
  // eHold: the stick's direction in compass degrees; 0 is straight along the
  // carpet (the stick's +y, world +z), 90 to the right (+x, world +x).
  float heading = 0;
  // eSweep: seconds for one full swing, right, left and back.
  float period = 0;

  // "none", "N", "NE", ..., "sweep 2s": a table column's name.
  std::string Name() const;
  // The stick value `t` game seconds after the finger came down, each axis in [-1, 1].
  Engine::Vec2 Stick(float t) const;

  // Every strategy the validation plays: no touch, the 8 compass directions
  // at full deflection, and sweeps of 2 s and 4 s at full deflection.
  static std::vector<FixedInput> All();
};

}  // namespace App
