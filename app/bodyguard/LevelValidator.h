// Plays every level of the game manager's list with the built-in player and
// with fixed inputs (nothing, the stick held one way, the stick swept from
// side to side), for a few seeds, and tells which levels are not what a
// level must be: won by a sensible player, lost by an input that does not
// look at the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/bodyguard/FixedInput.h"
#include "app/bodyguard/LevelOutcomes.h"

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

// One play of the validation: a level, a seed and who gives the input.
struct LevelPlay {
  int level = 0;
  std::uint32_t seed = 1;
  int strategy = -1;  // -1: the built-in player; else an index into FixedInput::All()
  LevelRun run;
};

class LevelValidator {
 public:
  // Levels a fixed input may win: the first ones teach the controls.
  static constexpr int kTutorialLevels = 2;

  // Headless, in memory (the stored level number is not touched): the
  // level alone from its start menu, the built-in player tapping the start
  // button and, with `steer`, steering; until its first outcome.
  static LevelRun PlayLevel(int level, std::uint32_t seed, bool steer,
                            const std::string& assetsDir = {});
  // The same with `input` on the stick after the start tap.
  static LevelRun PlayLevel(int level, std::uint32_t seed, const FixedInput& input,
                            const std::string& assetsDir = {});
  // What is wrong with a level, one line per play: a play without an
  // outcome, a level lost by the built-in player, a level won with no touch
  // at all, or past the tutorials won by any fixed input. Empty: all is well.
  static std::vector<std::string> Problems(const std::vector<LevelPlay>& plays);
  // The table, one row per level: the fan mix, the built-in player's wins and
  // least life left, and per fixed input "lost" with the longest time it
  // lasted over the seeds, or how many seeds it won.
  static std::string Table(const std::vector<LevelPlay>& plays, int first, int last, int seeds);
  // Levels in the main scene's game manager list (1 for a single level loop); 0 with `error`.
  static int LevelCount(const std::string& assetsDir, std::string& error);
  // --validate-levels: prints the table, returns the exit code. The plays run
  // one child process per usable processor, at most $BODYGUARD_VALIDATE_JOBS;
  // $BODYGUARD_VALIDATE_LEVELS ("7", "3-9") plays only those levels,
  // $BODYGUARD_VALIDATE_INPUTS ("player,N,sweep 2s") only those inputs.
  static int Main(const CommandLine& cl, const char* program);
};

}  // namespace App
