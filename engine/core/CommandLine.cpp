/*
 * Walks the arguments once from left to right, matches each against the known options and writes
 * the result into the caller's CommandLine. Options with a value take the next argument through a
 * small lambda, and numbers are range-checked by ParseLong or ParseFloat. The first problem ends
 * the walk with a message, leaving the options before it already stored; an empty result means
 * that all were accepted. Usage is written by hand, so a new option needs a line there as well as
 * a branch in Parse.
 */
#include "engine/core/CommandLine.h"

#include "engine/core/NumberText.h"

namespace Engine {

// `o` is not cleared first, so options that are not given keep what the caller passed in. A
// repeated option overwrites the earlier one: "--seed 3 --seed 5" leaves 5. --help does not end
// the walk, so a bad option after it is still reported.
std::optional<std::string> CommandLine::Parse(const std::vector<std::string>& args,
                                              CommandLine& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves `i` past it: "--scene --fresh" asks
    // for a scene named "--fresh". At the end of the list it returns false and leaves `v` empty,
    // so the number messages then say got ''.
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fresh") {
      o.fresh = true;
    } else if (a == "--frames") {
      // value must come first in the test, as it fills the `v` that ParseLong reads. The bound of
      // 1L << 40 needs a long wider than 32 bits.
      if (!value(v) || !ParseLong(v, 0, 1L << 40, n))
        return "--frames needs a whole number of frames (0 or more), got '" + v + "'";
      // Stored as an optional, so "--frames 0" stays distinct from no limit given.
      o.frames = n;
    } else if (a == "--dt") {
      if (!value(v) || !ParseFloat(v, o.dt, 1e-4f, 1.0f))
        return "--dt needs a frame time in seconds between 0.0001 and 1, got '" + v + "'";
    } else if (a == "--seed") {
      if (!value(v) || !ParseLong(v, 0, 4294967295L, n))
        return "--seed needs a whole number between 0 and 4294967295, got '" + v + "'";
      // The upper bound above is the largest 32-bit unsigned value, so this cast loses nothing.
      o.seed = static_cast<std::uint32_t>(n);
      // Tells an explicit "--seed 1" from the default, which is also 1.
      o.seedGiven = true;
    } else if (a == "--width" || a == "--height") {
      // One branch serves both sizes: `a` picks the field and opens the message. The minimum of 16
      // keeps 0 free to mean the mode's default.
      if (!value(v) || !ParseLong(v, 16, 16384, n))
        return a + " needs a size in pixels between 16 and 16384, got '" + v + "'";
      (a == "--width" ? o.width : o.height) = static_cast<int>(n);
    } else if (a == "--data-dir") {
      // An empty folder is refused because an empty string in these fields stands for an option
      // that was not given.
      if (!value(v) || v.empty()) return "--data-dir needs a folder";
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v) || v.empty()) return "--assets needs a folder";
      o.assetsDir = v;
    } else if (a == "--scene") {
      if (!value(v) || v.empty()) return "--scene needs a scene name or path";
      o.scene = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return "--screenshot needs a file path for the PNG";
      o.screenshot = v;
    } else if (a == "--overlay") {
      o.overlay = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--levels") {
      if (!value(v) || !ParseLong(v, 1, 1000000, n))
        return "--levels needs a number of levels between 1 and 1000000, got '" + v + "'";
      o.levels = n;
    } else if (a == "--level") {
      // The check and the message use the same constant, so the limit shown cannot drift from the
      // one enforced.
      if (!value(v) || !ParseLong(v, 1, maxLevelNumber, n))
        return "--level needs a level number between 1 and " + std::to_string(maxLevelNumber) +
               ", got '" + v + "'";
      o.level = static_cast<int>(n);
    } else if (a == "--record") {
      if (!value(v) || v.empty()) return "--record needs a file path for the recording";
      o.record = v;
    } else if (a == "--replay") {
      if (!value(v) || v.empty()) return "--replay needs the path of a recording";
      o.replay = v;
    } else if (a == "--validate-levels") {
      o.validateLevels = true;
    } else if (a == "--seeds") {
      if (!value(v) || !ParseLong(v, 1, 1000, n))
        return "--seeds needs a number of seeds between 1 and 1000, got '" + v + "'";
      o.seeds = static_cast<int>(n);
    } else {
      // Bare words end up here too, as there are no positional arguments, and so does "--seed=5",
      // since a value must be an argument of its own.
      return "unknown option '" + a + "' (see --help)";
    }
  }
  // Checked after the walk, so the clash is found whichever option came first.
  if (!o.record.empty() && !o.replay.empty())
    return "--record and --replay cannot be used together";
  return std::nullopt;
}

// The defaults are typed into the text, such as seed 1 and 0.016667 for a dt of 1/60. Changing one
// in the struct means changing it here too, and the same goes for the ranges Parse enforces.
std::string CommandLine::Usage(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "  --help              show this help\n"
         "  --headless          run without a window (fixed frame time, 1080x1920 virtual screen)\n"
         "  --frames N          stop after N frames\n"
         "  --dt S              headless frame time in seconds (default 0.016667)\n"
         "  --seed N            seed of the random generator (default 1)\n"
         "  --width W           screen width in pixels\n"
         "  --height H          screen height in pixels\n"
         "  --data-dir DIR      persistent data folder (default $XDG_DATA_HOME/bodyguard)\n"
         "  --fresh             start on an empty preference store\n"
         "  --scene NAME        load this scene (name or asset path) instead of the main scene\n"
         "  --assets DIR        read assets from DIR\n"
         "  --screenshot PATH   render the last frame (offscreen when headless) and write it as "
         "PNG\n"
         "  --overlay           show the debug overlay (F3) from the start, also in screenshots\n"
         "  --autoplay          the built-in player taps the menus and steers\n"
         "  --levels K          stop after K level outcomes (one line each when headless;\n"
         "                      without --autoplay nobody steers, the menus are still tapped)\n"
         "  --level N           set the stored level number to N before the game starts\n"
         "  --record FILE       write the seed and every frame's input to FILE\n"
         "  --replay FILE       play a recording back (headless or in the window) and check\n"
         "                      that it ends the same way\n"
         "  --validate-levels   play every level with the built-in player and with fixed\n"
         "                      inputs (no touch, the stick held in each of 8 directions,\n"
         "                      swept left and right every 2 s and 4 s) for three seeds\n"
         "                      (from --seed), print a table; exit 1 when the player loses\n"
         "                      a level or a fixed input wins one from level 3 on\n"
         "                      (BODYGUARD_VALIDATE_JOBS caps the plays run at a time)\n"
         "  --seeds N           --validate-levels plays N seeds (S to S+N-1) instead of three\n";
}

}  // namespace Engine
