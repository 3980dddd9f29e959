/*
 * Finds the first key at or after the given time and interpolates from the key before it.
 */
#include "game/level/KeyframeCurve.h"

#include "engine/scene/TypeRegistration.h"

float KeyframeCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().x) return keys.front().y;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Engine::Vec2 a = keys[i - 1];
    const Engine::Vec2 b = keys[i];
    // Past this test a.x < time <= b.x: keys (0,0) and (2,10) at 0.5 give 2.5.
    if (time > b.x) continue;
    const float span = b.x - a.x;
    if (span <= 0) return b.y;
    return a.y + (b.y - a.y) * (time - a.x) / span;
  }
  return keys.back().y;
}

ENGINE_REGISTER_TYPE(KeyframeCurve, "KeyframeCurve") { t.Field("keys", &KeyframeCurve::keys); }
