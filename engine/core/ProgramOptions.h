// The options every program of the engine takes: how it runs, where it keeps
// its data and reads its assets, and what it leaves behind (a picture, a
// recording). A program's command line adds its own to these, parses them
// and fills the runtime's options from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

struct ProgramOptions {
  // The highest level number a program takes or a recording holds; the
  // framework caps stored and computed level numbers at the same figure, so
  // no sum on them overflows.
  static constexpr int maxLevelNumber = 1000000;

  bool help = false;
  bool version = false;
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
  std::string screenshot;  // write the last frame here as PNG
  std::string record;      // write the run's seed and input here
  std::string replay;      // play a recorded run back
};

}  // namespace Engine
