/*
 * Turns a fixed strategy into stick values that depend only on elapsed time, and into a short
 * label. All() lists the strategies, and Stick() gives the deflection for each moment.
 */
#include "app/bodyguard/FixedInput.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace App {

std::string FixedInput::Name() const {
  switch (kind) {
    case eNone: return "none";
    case eHold: {
      static const char* const kCompass[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
      // Brings any heading into one turn: -90 becomes 270, which is step 6, "W".
      const float h = std::fmod(std::fmod(heading, 360.0f) + 360.0f, 360.0f);
      const float step = h / 45.0f;
      // A heading just under 360 rounds to step 8, and the % 8 folds it back to "N".
      if (std::abs(step - std::round(step)) < 1e-3f)
        return kCompass[static_cast<int>(std::round(step)) % 8];
      return "hold " + std::to_string(static_cast<int>(std::lround(h)));
    }
    case eSweep: {
      const long whole = std::lround(period);
      if (std::abs(period - static_cast<float>(whole)) < 1e-3f)
        return "sweep " + std::to_string(whole) + "s";
      char buf[32];
      std::snprintf(buf, sizeof buf, "sweep %.1fs", static_cast<double>(period));
      return buf;
    }
  }
  return "?";
}

Engine::Vec2 FixedInput::Stick(float t) const {
  switch (kind) {
    case eNone: return {0, 0};
    case eHold: {
      const float a = heading * std::numbers::pi_v<float> / 180.0f;
      return {std::sin(a), std::cos(a)};
    }
    case eSweep: {
      if (period <= 0) return {0, 0};
      // With a period of 4 the stick is fully right at 1 s, centred at 2 s and fully left at 3 s.
      return {std::sin(2 * std::numbers::pi_v<float> * t / period), 0};
    }
  }
  return {0, 0};
}

std::vector<FixedInput> FixedInput::All() {
  std::vector<FixedInput> all{{eNone, 0, 0}};
  for (int i = 0; i < 8; ++i) all.push_back({eHold, 45.0f * static_cast<float>(i), 0});
  for (float p : {2.0f, 4.0f}) all.push_back({eSweep, 0, p});
  return all;
}

}  // namespace App
