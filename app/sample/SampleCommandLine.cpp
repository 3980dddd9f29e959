/*
 * Turns the sample's command-line arguments into a filled options struct, or into a message about
 * the first argument it can't take. Each argument is offered to the shared option reader first,
 * and just those it disowns are matched against the sample's own two options. The same option mask
 * drives both the parsing and the help text, so the two must change together. The product
 * description is built separately and does not depend on the parsed options.
 */
#include "app/sample/SampleCommandLine.h"

#include "app/common/AppStartup.h"
#include "app/common/CommonOptions.h"
#include "engine/core/NumberText.h"

namespace Korvane::Sample {
namespace {
// The sample seeds its levels from their numbers, so --seed would change
// nothing; it keeps no recordings.
constexpr unsigned kOptions = App::kHelp | App::kVersion | App::kHeadless | App::kFrames |
                              App::kDt | App::kSize | App::kDataDir | App::kFresh | App::kScene |
                              App::kAssets | App::kScreenshot;
}  // namespace

std::optional<std::string> SampleCommandLine::Parse(const std::vector<std::string>& args,
                                                    SampleCommandLine& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error;
    // The continue moves the for loop on to the next argument, while the break leaves just the
    // switch, so an argument that is not a common option falls through to the sample's own checks.
    switch (App::ReadCommonOption(args, i, kOptions, o, error)) {
      case App::OptionRead::Read: continue;
      case App::OptionRead::Bad: return error;
      case App::OptionRead::NotOurs: break;
    }
    const std::string& a = args[i];
    long n = 0;
    if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--levels") {
      // The ++i steps onto the value, so in "--levels 5" the 5 is not read as an option of its
      // own. The bounds test keeps a trailing --levels from reading past the end.
      const std::string v = i + 1 < args.size() ? args[++i] : std::string();
      if (!Engine::ParseLong(v, 1, 1000000, n))
        return "--levels needs a number of levels between 1 and 1000000, got '" + v + "'";
      o.levels = n;
    } else {
      return App::UnknownOption(a);
    }
  }
  // An empty result means success. On an error, options read before the bad argument stay set in
  // o.
  return std::nullopt;
}

std::string SampleCommandLine::Usage(const std::string& program) {
  return "Usage: " + program + " [options]\n" + App::CommonHelp(kOptions) +
         "  --autoplay          the built-in player taps the menus and steers\n"
         "  --levels K          stop after K level outcomes (one line each when headless);\n"
         "                      headless without --frames or --levels: five levels with\n"
         "                      --autoplay, else 3600 frames\n";
}

Engine::ProductInfo SampleProduct() {
  Engine::ProductInfo p;
  p.name = "Korvane sample";
  p.programName = "korvane-sample";
  p.dataFolderName = "korvane-sample";
  // Installed with the game, from the same package.
  p.installedDataDir = "../share/bodyguard";
  p.recordingMagic = "korvane-sample-input 1";
  return App::FromSourceTree(p);
}

}  // namespace Korvane::Sample
