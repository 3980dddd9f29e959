/*
 * Parses the shared options one at a time and builds the help text for them. The caller walks its
 * arguments with an index and passes a mask of the CommonOption bits it carries out; the same kind
 * of mask picks the help lines. ReadCommonOption leaves the index on the last argument it used, so
 * the caller still steps past that one. NotOurs leaves both index and options untouched, which
 * lets a program try its own options next.
 */
#include "app/common/CommonOptions.h"

#include "engine/core/Application.h"
#include "engine/core/NumberText.h"
#include "engine/core/ProductInfo.h"

namespace App {

OptionRead ReadCommonOption(const std::vector<std::string>& args, std::size_t& i, unsigned accepted,
                            Engine::ProgramOptions& o, std::string& error) {
  // Refers to the option's own element, so it still names the option in messages after value() has
  // moved the index on.
  const std::string& a = args[i];
  std::string v;
  // Takes the next argument as it stands, even one that starts with dashes. At the end of the list
  // the index stays put and v stays empty, so the message ends in got ''.
  auto value = [&]() -> bool {
    if (i + 1 >= args.size()) return false;
    v = args[++i];
    return true;
  };
  auto bad = [&](std::string message) {
    error = std::move(message);
    return OptionRead::Bad;
  };
  // An option outside the mask fails its test and falls through the whole chain to NotOurs, just
  // like an unknown name.
  auto takes = [&](CommonOption option) { return (accepted & option) != 0; };
  long n = 0;
  if ((a == "--help" || a == "-h") && takes(kHelp)) {
    o.help = true;
  } else if (a == "--version" && takes(kVersion)) {
    o.version = true;
  } else if (a == "--headless" && takes(kHeadless)) {
    o.headless = true;
  } else if (a == "--fresh" && takes(kFresh)) {
    o.fresh = true;
  } else if (a == "--frames" && takes(kFrames)) {
    if (!value() || !Engine::ParseLong(v, 0, 1L << 40, n))
      return bad("--frames needs a whole number of frames (0 or more), got '" + v + "'");
    o.frames = n;
  } else if (a == "--dt" && takes(kDt)) {
    if (!value() || !Engine::ParseFloat(v, o.dt, 1e-4f, 1.0f))
      return bad("--dt needs a frame time in seconds between 0.0001 and 1, got '" + v + "'");
  } else if (a == "--seed" && takes(kSeed)) {
    if (!value() || !Engine::ParseLong(v, 0, 4294967295L, n))
      return bad("--seed needs a whole number between 0 and 4294967295, got '" + v + "'");
    // The range check stops at 2^32 - 1, so the cast keeps the value.
    o.seed = static_cast<std::uint32_t>(n);
    // Tells an explicit --seed 1 from the default seed, which is also 1.
    o.seedGiven = true;
  } else if ((a == "--width" || a == "--height") && takes(kSize)) {
    // The lower bound keeps 0 out, which OpenWindow and RuntimeOptionsFor read as no size given.
    if (!value() || !Engine::ParseLong(v, 16, 16384, n))
      return bad(a + " needs a size in pixels between 16 and 16384, got '" + v + "'");
    (a == "--width" ? o.width : o.height) = static_cast<int>(n);
  } else if (a == "--data-dir" && takes(kDataDir)) {
    if (!value() || v.empty()) return bad("--data-dir needs a folder");
    o.dataDir = v;
  } else if (a == "--assets" && takes(kAssets)) {
    if (!value() || v.empty()) return bad("--assets needs a folder");
    o.assetsDir = v;
  } else if (a == "--scene" && takes(kScene)) {
    if (!value() || v.empty()) return bad("--scene needs a scene name or path");
    o.scene = v;
  } else if (a == "--screenshot" && takes(kScreenshot)) {
    if (!value() || v.empty()) return bad("--screenshot needs a file path for the PNG");
    o.screenshot = v;
  } else if (a == "--record" && takes(kRecord)) {
    if (!value() || v.empty()) return bad("--record needs a file path for the recording");
    o.record = v;
  } else if (a == "--replay" && takes(kReplay)) {
    if (!value() || v.empty()) return bad("--replay needs the path of a recording");
    o.replay = v;
  } else {
    return OptionRead::NotOurs;
  }
  return OptionRead::Read;
}

std::string CommonHelp(unsigned options) {
  // Reads the current product, so the program must have set its ProductInfo before it asks for
  // help.
  const std::string folder = Engine::ProductInfo::Current().dataFolderName;
  struct Line {
    CommonOption option;
    std::string text;
  };
  // This table is separate from the parser: a new option needs its bit, a branch in
  // ReadCommonOption and a row here. The rows print in this order, and kSize covers two lines with
  // one bit.
  const Line lines[] = {
      {kHelp, "  --help              show this help\n"},
      {kVersion, "  --version           print the program's name and version\n"},
      {kHeadless,
       "  --headless          run without a window (fixed frame time, 1080x1920 virtual "
       "screen)\n"},
      {kFrames, "  --frames N          stop after N frames\n"},
      {kDt, "  --dt S              headless frame time in seconds (default 0.016667)\n"},
      {kSeed, "  --seed N            seed of the random generator (default 1)\n"},
      {kSize,
       "  --width W           screen width in pixels\n"
       "  --height H          screen height in pixels\n"},
      {kDataDir,
       "  --data-dir DIR      persistent data folder (default $XDG_DATA_HOME/" + folder + ")\n"},
      {kFresh, "  --fresh             start on an empty preference store\n"},
      {kScene,
       "  --scene NAME        load this scene (name or asset path) instead of the main scene\n"},
      {kAssets, "  --assets DIR        read assets from DIR\n"},
      {kScreenshot,
       "  --screenshot PATH   render the last frame (offscreen when headless) and write it as "
       "PNG\n"},
      {kRecord, "  --record FILE       write the seed and every frame's input to FILE\n"},
      {kReplay,
       "  --replay FILE       play a recording back (headless or in the window) and check\n"
       "                      that it ends the same way\n"},
  };
  std::string text;
  for (const Line& l : lines)
    if (options & l.option) text += l.text;
  return text;
}

std::string UnknownOption(const std::string& arg) {
  return "unknown option '" + arg + "' (see --help)";
}

std::string VersionLine(const std::string& program) {
  return program + " " + Engine::Application::version();
}

}  // namespace App
