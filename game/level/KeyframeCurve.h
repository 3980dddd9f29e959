// A value over time given by keys (time, value), read between keys along
// straight lines and held flat before the first and after the last key.
#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

class KeyframeCurve {
 public:
  // x is the time, y the value; kept in time order by whoever writes them.
  std::vector<Engine::Vec2> keys;

  KeyframeCurve() = default;
  explicit KeyframeCurve(std::vector<Engine::Vec2> curveKeys) : keys(std::move(curveKeys)) {}

  // 0 for a curve without keys.
  float Evaluate(float time) const;
};
