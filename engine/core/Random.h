// The process-wide seedable random generator (xorshift128). Its integer sequence is
// the same on every platform for a seed, so a seeded run replays. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/MathTypes.h"

namespace Engine {

class Random {
 public:
  struct State {
    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    friend constexpr bool operator==(const State&, const State&) = default;
  };

  // Until seeded the generator runs from the state of InitState(0).
  static void InitState(int seed);
  static State GetState();
  // An all-zero state would only ever produce zeros; it is refused with an error.
  static void SetState(State state);

  // [min, max): max is never returned. With max < min the result is in (max, min];
  // with max == min it is min.
  static int Range(int min, int max);
  // [min, max], both ends included; the arguments may come in either order.
  static float Range(float min, float max);
  static float value();  // [0, 1], both ends included

  static Vec2 insideUnitCircle();
  static Vec3 insideUnitSphere();
  static Vec3 onUnitSphere();
  static Quat rotation();  // uniformly distributed over all rotations
  // Hue, saturation and value drawn uniformly from their ranges; alpha 1.
  static Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0,
                        float saturationMax = 1, float valueMin = 0, float valueMax = 1);

 private:
  static std::uint32_t Next();
};

}  // namespace Engine
