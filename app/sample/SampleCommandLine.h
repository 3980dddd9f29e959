// The framework sample's command line: the options every program of the
// engine takes that the sample carries out, and its own built-in player and
// level count. Nothing else is accepted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ProductInfo.h"
#include "engine/core/ProgramOptions.h"

namespace Korvane::Sample {

struct SampleCommandLine : Engine::ProgramOptions {
  bool autoplay = false;       // the built-in player plays
  std::optional<long> levels;  // stop after this many level outcomes

  // Fills `out`, or returns the message for the first bad argument.
  static std::optional<std::string> Parse(const std::vector<std::string>& args,
                                          SampleCommandLine& out);
  static std::string Usage(const std::string& program);
};

// The sample's identity: its own data folder, the package's installed tree.
Engine::ProductInfo SampleProduct();

}  // namespace Korvane::Sample
