// A fixed named palette and colour codes.
#pragma once

#include <string>

#include "engine/core/MathTypes.h"

namespace Korvane::Utils {

// Holds compile-time colours with channels from 0 to 1 and full alpha, next to ready-made text
// codes, and converts any colour to such a code. The text codes are separate literals, so editing
// a colour does not update its code.
struct Colors {
  static constexpr Engine::Color BlueViolet{0.44f, 0.25f, 0.74f, 1};
  static constexpr Engine::Color Mustard{0.88f, 0.63f, 0.11f, 1};
  static constexpr Engine::Color DarkGreen{0.06f, 0.34f, 0.05f, 1};
  static constexpr Engine::Color Indigo{0.17f, 0.05f, 0.5f, 1};
  static constexpr Engine::Color Maroon{0.55f, 0.03f, 0.04f, 1};
  static constexpr Engine::Color Lime{0.46f, 1, 0.02f, 1};
  static constexpr Engine::Color Peach{0.99f, 0.66f, 0.55f, 1};
  static constexpr Engine::Color Amber{0.97f, 0.76f, 0, 1};
  static constexpr Engine::Color PeaGreen{0.33f, 0.58f, 0.04f, 1};
  static constexpr Engine::Color Navy{0.05f, 0.21f, 0.36f, 1};
  static constexpr Engine::Color Carmine{0.7f, 0.16f, 0.16f, 1};

  // These carry a leading "#", which HashColor leaves out; add it when mixing the two.
  // HashColor(Mustard), for instance, gives E0A11C.
  static constexpr const char* CodeRed = "#FF0000";
  static constexpr const char* CodeGreen = "#00FF00";
  static constexpr const char* CodeBlue = "#0000FF";
  static constexpr const char* CodeWhite = "#FFFFFF";
  static constexpr const char* CodeGrey = "#808080";
  static constexpr const char* CodeBlueViolet = "#703CBC";

  // RRGGBB in upper-case hexadecimal, no "#", no alpha.
  static std::string HashColor(Engine::Color color);
};

}  // namespace Korvane::Utils
