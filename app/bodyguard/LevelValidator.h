// Plays every level of the game manager's list with the built-in player and
// with nobody steering, for a few seeds, and tells which levels are not
// what a level must be: won by a sensible player, lost when left alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/bodyguard/LevelOutcomes.h"
#include "engine/core/CommandLine.h"

namespace App {

// The fans of a level by behaviour, counted as the level starts.
struct FanMix {
  int chasers = 0, waiters = 0, zigzags = 0, climbers = 0;
  int total() const { return chasers + waiters + zigzags + climbers; }
  std::string Text() const;  // "12: 6 chase 3 wait 2 zigzag 1 climb"
  // The mixes of one level under several seeds, each count as a range where
  // the seeds disagree: "12: 5-7 chase 2-4 wait 2 zigzag 1 climb".
  static std::string RangeText(const std::vector<FanMix>& mixes);
};

struct LevelRun {
  bool finished = false;  // an outcome came
  LevelOutcome outcome;
  FanMix mix;
  std::string error;
};

class LevelValidator {
 public:
  // Headless, in memory (the stored level number is not touched): the
  // level alone from its start menu, the built-in player tapping the start
  // button and, with `steer`, steering; until its first outcome.
  static LevelRun PlayLevel(int level, std::uint32_t seed, bool steer,
                            const std::string& assetsDir = {});
  // Levels in the main scene's game manager list (1 for a single level loop); 0 with `error`.
  static int LevelCount(const std::string& assetsDir, std::string& error);
  // --validate-levels: prints the table, returns the exit code.
  static int Main(const Engine::CommandLine& cl, const char* program);
};

}  // namespace App
