// The framework's sample game: a cube runs through a field of buildings,
// steered with the one-axis stick, framed by the framework's menus. With
// --autoplay a built-in player plays it; one line per level outcome.
#include <cstdio>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "app/common/AppStartup.h"
#include "app/common/CommonOptions.h"
#include "app/sample/SampleBot.h"
#include "app/sample/SampleCommandLine.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Window.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace {
namespace Events = Korvane::Game::GlobalEvent;
using Korvane::Game::GlobalGameEvents;

// Gives 0 while no game manager exists, so an outcome can be printed at any time.
int CurrentLevel() {
  return Korvane::Game::IGameManager::IsValid()
             ? Korvane::Game::IGameManager::Instance()->GetLevelNumber()
             : 0;
}

// Counts level outcomes and times them. The StartLevel callback in main sets startedAt, and Print
// measures from there: a start at 2.50 and a win at 10.75 print 8.25 s. The main loop compares
// played with the level limit.
struct Outcomes {
  long played = 0;
  float startedAt = 0;
  void Print(const char* outcome) {
    ++played;
    std::printf("level %d: %s after %.2f s\n", CurrentLevel(), outcome,
                Engine::Time::time - startedAt);
    // Output to a pipe is held back in blocks; flushing lets a reader see each outcome as it
    // happens.
    std::fflush(stdout);
  }
};
}  // namespace

int main(int argc, char** argv) {
  using Korvane::Sample::SampleCommandLine;
  // Must come before any help text is built, since CommonHelp takes the data folder's name from
  // the current product.
  Engine::ProductInfo::Set(Korvane::Sample::SampleProduct());
  std::vector<std::string> args(argv + 1, argv + argc);
  SampleCommandLine cl;
  if (auto error = SampleCommandLine::Parse(args, cl)) {
    std::fprintf(stderr, "korvane-sample: %s\n", error->c_str());
    // A bad command line exits with 2, while failures later in the set-up exit with 1.
    return 2;
  }
  if (cl.help) {
    std::fputs(SampleCommandLine::Usage("korvane-sample").c_str(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("%s\n", App::VersionLine("korvane-sample").c_str());
    return 0;
  }
  const bool autoplay = cl.autoplay;
  long levels = cl.levels.value_or(-1);
  bool headless = false;
  std::unique_ptr<Engine::Window> window =
      App::OpenWindow(cl, "Korvane sample", "korvane-sample", headless);
  // Headless runs touch GL only to take the screenshot.
  const bool shoot = !cl.screenshot.empty();
  if (headless && shoot) {
    std::string why;
    if (!Engine::GraphicsDevice::OpenOffscreen(why)) {
      std::fprintf(stderr, "korvane-sample: %s\n", why.c_str());
      return 1;
    }
  }
  Engine::RuntimeOptions options = App::RuntimeOptionsFor(cl, headless, !headless);
  if (window) options.platform = &window->platform();
  Engine::Runtime runtime(options);

  Outcomes outcomes;
  // The callbacks are registered before the scene loads, so events raised during loading are
  // caught too. They hold outcomes by reference.
  GlobalGameEvents::RegisterEvent(Events::Game::StartLevel,
                                  Korvane::Game::GlobalEventCallback::FromFunction(
                                      [&] { outcomes.startedAt = Engine::Time::time; }));
  GlobalGameEvents::RegisterEvent(
      Events::Game::LevelWin,
      Korvane::Game::GlobalEventCallback::FromFunction([&] { outcomes.Print("won"); }));
  GlobalGameEvents::RegisterEvent(
      Events::Game::LevelLose,
      Korvane::Game::GlobalEventCallback::FromFunction([&] { outcomes.Print("lost"); }));

  const std::string scene = cl.scene.empty() ? "SampleMain" : cl.scene;
  if (!Engine::SceneManager::LoadScene(scene, Engine::LoadSceneMode::Single)) {
    std::fprintf(stderr, "korvane-sample: scene '%s' did not load\n", scene.c_str());
    return 1;
  }
  Korvane::Sample::SampleBot bot;
  // Headless without a limit: five levels with the built-in player, else a minute.
  if (headless && !cl.frames && levels < 0) levels = autoplay ? 5 : -1;
  // Here -1 means no limit. Headless with neither limit given, autoplay has set levels to 5 and
  // frames stays unlimited; without autoplay it is 3600 frames, a minute at the default 0.016667 s
  // step. A given --frames wins over both, and whichever limit is reached first ends the loop.
  const long frames = cl.frames ? *cl.frames : (headless && levels < 0 ? 3600 : -1);
  long frame = 0;
  while (!Engine::Application::quitRequested() && (frames < 0 || frame < frames) &&
         (levels < 0 || outcomes.played < levels)) {
    // The bot acts first so that its input is there for the frame about to run.
    if (autoplay) bot.BeforeFrame();
    if (window) {
      // Leaves before the frame runs, so it is not counted.
      if (!window->Pump(true)) break;
      runtime.Frame(window->Pace());
      window->Present();
    } else {
      runtime.Frame();
    }
    ++frame;
  }
  // With --frames 0 nothing has been drawn, so no picture is written and the run still ends
  // normally.
  if (shoot && frame > 0) {
    // Headless, only the last frame is drawn, once the run has stopped.
    if (headless) {
      // Drawing was off during the run, so one more frame is run with it on. That frame is not in
      // the total printed below, though an outcome raised in it still counts.
      runtime.SetRender(true);
      runtime.Frame();
    }
    if (!App::WriteScreenshot("korvane-sample", cl.screenshot)) return 1;
  }
  if (headless) std::printf("korvane-sample: %ld levels in %ld frames\n", outcomes.played, frame);
  return Engine::Application::exitCode();
}
