// The finger reading and value mapping both analog sticks share.
#pragma once

#include "Z_External/KorvaneFramework/input/MobileInput.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace Korvane::Touch::Analog::Detail {

// Finger 0 in normalised screen units.
inline Engine::Vec2 NormalisedFinger() {
  const Engine::Vec2 p = Korvane::Mobile::Touch::MobileInput::GetCurrentFingerPosition(0, true);
  return {p.x / static_cast<float>(Engine::Screen::width()),
          p.y / static_cast<float>(Engine::Screen::height())};
}

// The keyboard's and game controller's stand-in for finger 0: the engine's
// virtual axes, -1 to 1 each, (0, 0) when nothing is pushed.
inline Engine::Vec2 KeysAndGamepad() {
  return {Engine::Input::GetAxisRaw("Horizontal"), Engine::Input::GetAxisRaw("Vertical")};
}

// Where a stick's value v (-1 to 1) puts the stick position (0 to 1): the
// inverse of MapAxis for the default range, so that a key held to the right
// reads as a finger dragged to the stick's right edge.
inline float StickPositionFor(float v) { return 0.5f + 0.5f * v; }

// Centre maps to 0, the low edge to `min`, the high edge to `max`.
inline float MapAxis(float v, float min, float max) {
  return v < 0.5f ? (1 - 2 * v) * min : (2 * v - 1) * max;
}

}  // namespace Korvane::Touch::Analog::Detail
