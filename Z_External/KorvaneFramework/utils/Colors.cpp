/*
 * Formats a colour as hexadecimal text by scaling each channel to a byte.
 */
#include "Z_External/KorvaneFramework/utils/Colors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Korvane::Utils {

std::string Colors::HashColor(Engine::Color c) {
  // Clamping keeps each channel to two digits; 1.2 would otherwise give 306, or 132 in
  // hexadecimal, and overrun the six-digit layout.
  auto byte = [](float v) {
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

}  // namespace Korvane::Utils
