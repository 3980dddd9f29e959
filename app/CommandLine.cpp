/*
 * Turns the argument list into the game's settings and prints the matching help. Parse offers each
 * argument to the shared option reader first, then to the game's own chain, and checks for
 * conflicting options once all are read. Usage builds its text from the same option masks, so the
 * shared options that are accepted and those that are listed stay in step.
 */
#include "app/CommandLine.h"

#include "app/common/CommonOptions.h"
#include "engine/core/NumberText.h"

namespace App {
namespace {
constexpr unsigned kRunOptions = kHelp | kVersion | kHeadless | kFrames | kDt | kSeed | kSize |
                                 kDataDir | kFresh | kScene | kAssets | kScreenshot;
// Kept apart from kRunOptions because Usage prints these after the game's own options; Parse
// accepts both sets together.
constexpr unsigned kRecordingOptions = kRecord | kReplay;
}  // namespace

// Settings are written to o as they are read, so after an error it still holds those from the
// arguments before the bad one.
std::optional<std::string> CommandLine::Parse(const std::vector<std::string>& args,
                                              CommandLine& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error;
    switch (ReadCommonOption(args, i, kRunOptions | kRecordingOptions, o, error)) {
      case OptionRead::Read: continue;
      case OptionRead::Bad: return error;
      case OptionRead::NotOurs: break;
    }
    const std::string& a = args[i];
    // Takes the next argument as the option's value, whatever it looks like, and moves i past it
    // so the loop does not read it as an option. At the end of the list it returns false and v
    // stays empty, so the message ends in got ''.
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (a == "--overlay") {
      o.overlay = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--levels") {
      if (!value(v) || !Engine::ParseLong(v, 1, 1000000, n))
        return "--levels needs a number of levels between 1 and 1000000, got '" + v + "'";
      o.levels = n;
    } else if (a == "--level") {
      // The check and the message use the same limit, so they cannot disagree.
      if (!value(v) || !Engine::ParseLong(v, 1, maxLevelNumber, n))
        return "--level needs a level number between 1 and " + std::to_string(maxLevelNumber) +
               ", got '" + v + "'";
      o.level = static_cast<int>(n);
    } else if (a == "--validate-levels") {
      o.validateLevels = true;
    } else if (a == "--seeds") {
      if (!value(v) || !Engine::ParseLong(v, 1, 1000, n))
        return "--seeds needs a number of seeds between 1 and 1000, got '" + v + "'";
      o.seeds = static_cast<int>(n);
    } else if (a == "--crowd") {
      if (!value(v) || !Engine::ParseLong(v, 1, 100000, n))
        return "--crowd needs a number of fans between 1 and 100000, got '" + v + "'";
      o.crowd = static_cast<int>(n);
    } else {
      return UnknownOption(a);
    }
  }
  // Conflicts are checked after the loop, so the order of the options on the command line does not
  // matter.
  if (!o.record.empty() && !o.replay.empty())
    return "--record and --replay cannot be used together";
  // A crowd of 0 means the option was not given, as its smallest accepted value is 1. If both
  // conflicting options are present, the message names --validate-levels.
  if (o.crowd > 0 && (o.validateLevels || !o.replay.empty()))
    return std::string("--crowd cannot be used with ") +
           (o.validateLevels ? "--validate-levels" : "--replay") +
           ": the levels would not be the ones validated or recorded";
  return std::nullopt;
}

// The game's own lines are written by hand: an option added to the chain in Parse needs its line
// here too.
std::string CommandLine::Usage(const std::string& program) {
  return "Usage: " + program + " [options]\n" + CommonHelp(kRunOptions) +
         "  --overlay           show the debug overlay (F3) from the start, also in screenshots\n"
         "  --autoplay          the built-in player taps the menus and steers\n"
         "  --levels K          stop after K level outcomes (one line each when headless;\n"
         "                      without --autoplay nobody steers, the menus are still tapped)\n"
         "  --level N           set the stored level number to N before the game starts\n"
         "  --crowd N           fill each level played with the shipped fan up to N fans,\n"
         "                      all chasing the star once it starts (a stress scene: the\n"
         "                      overlay shows where the frame goes)\n" +
         CommonHelp(kRecordingOptions) +
         "  --validate-levels   play every level with the built-in player and with fixed\n"
         "                      inputs (no touch, the stick held in each of 8 directions,\n"
         "                      swept left and right every 2 s and 4 s) for three seeds\n"
         "                      (from --seed), print a table; exit 1 when the player loses\n"
         "                      a level or a fixed input wins one from level 3 on\n"
         "                      (BODYGUARD_VALIDATE_JOBS caps the plays run at a time)\n"
         "  --seeds N           --validate-levels plays N seeds (S to S+N-1) instead of three\n";
}

}  // namespace App
