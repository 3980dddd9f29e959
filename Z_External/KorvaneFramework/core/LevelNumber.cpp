/*
 * Keeps level numbers within min to max, with Clamp as the one place where the range is applied.
 */
#include "Z_External/KorvaneFramework/core/LevelNumber.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/core/Log.h"

namespace Korvane::Game {

int LevelNumber::Clamp(long long stored) {
  return static_cast<int>(std::clamp<long long>(stored, min, max));
}

int LevelNumber::Repaired(const std::string& key, int stored) {
  const int level = Clamp(stored);
  if (level != stored)
    Log::LogMsg(Log::eWarning, "LevelNumber",
                "Stored \"" + key + "\" is " + std::to_string(stored) + ", outside 1 to " +
                    std::to_string(max) + "; playing level " + std::to_string(level));
  return level;
}

// Widened before the addition, so even the largest int cannot overflow; max + 1 is clamped back to
// max.
int LevelNumber::Next(int level) { return Clamp(static_cast<long long>(level) + 1); }

}  // namespace Korvane::Game
