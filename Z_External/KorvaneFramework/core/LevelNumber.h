// The range a game's level number lives in (1 to maxLevelNumber, the cap
// --level takes too) and how a stored one from outside it is brought back:
// level sums, scene indices and the win's +1 then never overflow.
#pragma once

#include <string>

#include "engine/core/ProgramOptions.h"

namespace Korvane::Game {

class LevelNumber {
 public:
  static constexpr int min = 1;
  static constexpr int max = Engine::ProgramOptions::maxLevelNumber;

  LevelNumber() = delete;

  // `stored` brought into min..max, silently.
  static int Clamp(long long stored);
  // Clamp, with one warning naming the preference key and the stored value
  // when that changed it.
  static int Repaired(const std::string& key, int stored);
  // The level after `level`; the last one is played again.
  static int Next(int level);
};

}  // namespace Korvane::Game
