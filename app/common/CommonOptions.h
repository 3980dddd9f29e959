// The options both programs share, parsed one at a time so each program's
// command line takes the ones it carries out and refuses the rest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/ProgramOptions.h"

namespace App {

// Which shared options a program carries out.
enum CommonOption : unsigned {
  kHelp = 1u << 0,
  kVersion = 1u << 1,
  kHeadless = 1u << 2,
  kFrames = 1u << 3,
  kDt = 1u << 4,
  kSeed = 1u << 5,
  kSize = 1u << 6,  // --width and --height
  kDataDir = 1u << 7,
  kFresh = 1u << 8,
  kScene = 1u << 9,
  kAssets = 1u << 10,
  kScreenshot = 1u << 11,
  kRecord = 1u << 12,
  kReplay = 1u << 13,
};

enum class OptionRead { NotOurs, Read, Bad };

// Reads args[i], and its value into `o` (moving `i` past it), when it is one
// of `accepted`; on a bad value `error` names the option and what it needs.
OptionRead ReadCommonOption(const std::vector<std::string>& args, std::size_t& i, unsigned accepted,
                            Engine::ProgramOptions& o, std::string& error);

// The help lines of `options`, in the order every program lists them.
std::string CommonHelp(unsigned options);

std::string UnknownOption(const std::string& arg);

// "<program> <version>", the one line --version prints.
std::string VersionLine(const std::string& program);

}  // namespace App
