// The colour rule both frame-rate displays share.
#pragma once

#include <array>

#include "engine/core/MathTypes.h"

namespace Korvane::Diagnostics {

using DisplayColors = std::array<Engine::Color, 4>;

inline DisplayColors DefaultDisplayColors() {
  return {Engine::Color::Green(), Engine::Color(1, 0.92f, 0.016f, 1), Engine::Color(1, 0.8f, 0, 1),
          Engine::Color::Red()};
}

// Green at the target, yellow above half of it, orange above 10 fps, red below.
inline Engine::Color FrameRateColor(float fps, float targetFPS, const DisplayColors& colors) {
  if (fps >= targetFPS) return colors[0];
  if (fps > targetFPS * 0.5f) return colors[1];
  if (fps > 10) return colors[2];
  return colors[3];
}

}  // namespace Korvane::Diagnostics
