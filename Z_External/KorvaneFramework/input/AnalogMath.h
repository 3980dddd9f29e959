// The finger reading and value mapping both analog sticks share.
#pragma once

#include "Z_External/KorvaneFramework/input/MobileInput.h"
#include "engine/core/Screen.h"

namespace Korvane::Touch::Analog::Detail {

// Finger 0 in normalised screen units.
inline Engine::Vec2 NormalisedFinger() {
  const Engine::Vec2 p = Korvane::Mobile::Touch::MobileInput::GetCurrentFingerPosition(0, true);
  return {p.x / static_cast<float>(Engine::Screen::width()),
          p.y / static_cast<float>(Engine::Screen::height())};
}

// Centre maps to 0, the low edge to `min`, the high edge to `max`.
inline float MapAxis(float v, float min, float max) {
  return v < 0.5f ? (1 - 2 * v) * min : (2 * v - 1) * max;
}

}  // namespace Korvane::Touch::Analog::Detail
