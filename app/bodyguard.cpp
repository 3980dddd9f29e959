// The game's executable: parses the options, then plays in a window or
// headless, with a person, the built-in player, a replay or no input at all;
// or validates every level. Headless runs print one line per level outcome.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/bodyguard/BodyguardProduct.h"
#include "app/bodyguard/DebugOverlay.h"
#include "app/bodyguard/GameSession.h"
#include "app/bodyguard/LevelValidator.h"
#include "app/common/AppStartup.h"
#include "app/common/CommonOptions.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecording.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Window.h"

namespace {
bool WriteScreenshot(const std::string& path) { return App::WriteScreenshot("bodyguard", path); }
}  // namespace

int main(int argc, char** argv) {
  Engine::ProductInfo::Set(App::BodyguardProduct());
  std::vector<std::string> args(argv + 1, argv + argc);
  App::CommandLine cl;
  if (auto error = App::CommandLine::Parse(args, cl)) {
    std::fprintf(stderr, "bodyguard: %s\n", error->c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(App::CommandLine::Usage("bodyguard").c_str(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("%s\n", App::VersionLine("bodyguard").c_str());
    return 0;
  }
  if (cl.validateLevels) return App::LevelValidator::Main(cl, argv[0]);

  Engine::InputRecording replay;
  if (!cl.replay.empty()) {
    std::string why;
    if (!replay.Load(cl.replay, why)) {
      std::fprintf(stderr, "bodyguard: %s\n", why.c_str());
      return 2;
    }
    // The recorded run's seed, screen and level; the store is a throwaway
    // one, so a replay neither reads nor changes the player's progress.
    cl.seed = replay.seed;
    cl.width = replay.width;
    cl.height = replay.height;
    cl.dt = replay.frameTime;
    if (replay.level > 0) cl.level = replay.level;
  }

  bool headless = false;
  std::unique_ptr<Engine::Window> window = App::OpenWindow(cl, "Bodyguard", "bodyguard", headless);
  // Headless runs touch GL only to take a screenshot.
  const bool shoot = !cl.screenshot.empty();
  if (headless && shoot) {
    std::string why;
    if (!Engine::GraphicsDevice::OpenOffscreen(why)) {
      std::fprintf(stderr, "bodyguard: %s\n", why.c_str());
      return 1;
    }
  }

  // Headless, standard output carries the outcome lines and nothing else.
  if (headless) Engine::Debug::SetQuiet(true);

  App::SessionSettings s;
  // Headless, only the frame of the screenshot is drawn (see below): drawing
  // every frame offscreen would make a run ten times slower.
  s.runtime = App::RuntimeOptionsFor(cl, headless, !headless);
  if (window) s.runtime.platform = &window->platform();
  if (!cl.replay.empty()) {
    // The window's own size would change where touches land on the stick.
    s.runtime.width = replay.width;
    s.runtime.height = replay.height;
    s.runtime.openPreferences = false;
  }
  s.scene = cl.scene;
  s.level = cl.level.value_or(0);
  // Headless, somebody has to press the menus: without --autoplay the
  // built-in player only taps them and never touches the stick.
  s.menus = cl.autoplay || headless;
  s.steer = cl.autoplay;
  s.levels = cl.levels.value_or(-1);
  s.maxFrames = cl.frames.value_or(-1);
  // Headless with neither limit: one level outcome.
  if (headless && !cl.frames && !cl.levels && cl.replay.empty()) s.levels = 1;
  // The last level ends as a person ends it, through its end panel, so the
  // next run starts where that person's would. A replay plays its frames.
  s.closeLastPanel = s.levels >= 0 && cl.replay.empty();
  s.drawLastPanel = headless && shoot;
  s.print = headless;
  // Headless, the overlay is only there to be photographed.
  s.overlay = window != nullptr || cl.overlay;
  App::DebugOverlay::shownAtStart = cl.overlay;
  s.crowd = cl.crowd;
  Engine::InputRecording record;
  if (!cl.record.empty()) s.record = &record;
  if (!cl.replay.empty()) s.replay = &replay;

  App::GameSession session(s);
  App::SessionResult result = session.Run(window.get());
  if (result.exitCode != 0 && !result.error.empty())
    std::fprintf(stderr, "bodyguard: %s\n", result.error.c_str());
  // A screenshot asked for is written whenever the run got as far as a
  // frame, also when it stopped short of what it was asked to play.
  if (headless && shoot && result.frames > 0) {
    // A run that ended on a level outcome shows its end panel as it stood
    // open before it was closed (drawn by the session), or, in a level
    // without one, a second after the outcome; a run cut at --frames, or
    // stopped by an error, shows where it stopped.
    if (!session.drewLastPanel()) {
      if (!cl.frames && result.error.empty())
        for (int i = 0; i < 60; ++i) session.runtime()->Frame();
      session.runtime()->SetRender(true);
      session.runtime()->Frame();
      // The overlay shows the last drawn frame's figures: draw one more.
      if (cl.overlay) session.runtime()->Frame();
    }
    if (!WriteScreenshot(cl.screenshot)) return 1;
  }
  if (window && shoot && result.frames > 0 && !WriteScreenshot(cl.screenshot)) return 1;

  if (!cl.record.empty()) {
    std::string why;
    if (!record.Save(cl.record, why)) {
      std::fprintf(stderr, "bodyguard: %s\n", why.c_str());
      return 1;
    }
  }
  if (!cl.replay.empty() && result.exitCode == 0) {
    // Same outcomes at the same frames, or the replay went another way.
    std::vector<std::pair<long, std::string>> got;
    for (const App::LevelOutcome& o : result.outcomes) got.emplace_back(o.frame, o.Line());
    if (got != replay.marks) {
      std::size_t i = 0;
      while (i < got.size() && i < replay.marks.size() && got[i] == replay.marks[i]) ++i;
      const std::string want = i < replay.marks.size()
                                   ? "frame " + std::to_string(replay.marks[i].first) + " '" +
                                         replay.marks[i].second + "'"
                                   : "no more outcomes";
      const std::string saw =
          i < got.size() ? "frame " + std::to_string(got[i].first) + " '" + got[i].second + "'"
                         : "no more outcomes";
      std::fprintf(stderr, "bodyguard: the replay of '%s' went another way: recorded %s, got %s\n",
                   cl.replay.c_str(), want.c_str(), saw.c_str());
      return 3;
    }
  }
  if (headless && s.levels < 0 && cl.replay.empty()) {
    std::printf("bodyguard: ran %ld frames of '%s'", result.frames,
                cl.scene.empty() ? "Main" : cl.scene.c_str());
    if (cl.crowd > 0) std::printf(" with %d fans", session.CrowdFans());
    std::printf("\n");
  }
  return result.exitCode;
}
