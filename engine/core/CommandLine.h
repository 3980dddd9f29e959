// The program's command-line options. Parsing never exits: it reports one
// clear line for the first bad option so the caller can print it and exit 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct CommandLine {
  // The highest level number --level takes; the framework caps stored and
  // computed level numbers at the same figure, so no sum on them overflows.
  static constexpr int maxLevelNumber = 1000000;

  bool help = false;
  bool headless = false;
  std::optional<long> frames;  // stop after this many frames
  float dt = 1.0f / 60;        // headless frame time, seconds
  std::uint32_t seed = 1;
  bool seedGiven = false;
  int width = 0, height = 0;  // 0: the mode's default
  std::string dataDir;
  std::string assetsDir;
  bool fresh = false;
  std::string scene;
  std::string screenshot;      // write the last frame here as PNG
  bool overlay = false;        // the debug overlay shown from the first frame
  bool autoplay = false;       // the built-in player plays
  std::optional<long> levels;  // stop after this many level outcomes
  std::optional<int> level;    // stored level number to start from
  std::string record;          // write the run's seed and input here
  std::string replay;          // play a recorded run back
  bool validateLevels = false;
  std::optional<int> seeds;  // --validate-levels: how many seeds from --seed

  // Fills `out`, or returns the message for the first bad argument.
  static std::optional<std::string> Parse(const std::vector<std::string>& args, CommandLine& out);
  static std::string Usage(const std::string& program);
};

}  // namespace Engine
