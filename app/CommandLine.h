// The game's command line: the options every program of the engine takes
// and the game's own (the built-in player, level counts, validation).
// Parsing never exits: it reports one clear line for the first bad option so
// the caller can print it and exit 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ProgramOptions.h"

namespace App {

struct CommandLine : Engine::ProgramOptions {
  bool overlay = false;        // the debug overlay shown from the first frame
  bool autoplay = false;       // the built-in player plays
  std::optional<long> levels;  // stop after this many level outcomes
  std::optional<int> level;    // stored level number to start from
  bool validateLevels = false;
  std::optional<int> seeds;  // --validate-levels: how many seeds from --seed
  int crowd = 0;             // fans each level is filled up to (0: its own)

  // Fills `out`, or returns the message for the first bad argument.
  static std::optional<std::string> Parse(const std::vector<std::string>& args, CommandLine& out);
  static std::string Usage(const std::string& program);
};

}  // namespace App
