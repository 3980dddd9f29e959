// The game's executable: parses the options, starts the engine, loads the
// main scene (or the one asked for) and runs frames in a window or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppStartup.h"
#include "engine/core/Application.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneManager.h"

namespace {
bool WriteScreenshot(const std::string& path) {
  std::string why;
  if (!Engine::GraphicsDevice::WriteScreenshot(path, why)) {
    std::fprintf(stderr, "bodyguard: cannot write the screenshot '%s': %s\n", path.c_str(),
                 why.c_str());
    return false;
  }
  std::printf("bodyguard: screenshot written to %s\n", path.c_str());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Engine::CommandLine cl;
  if (auto error = Engine::CommandLine::Parse(args, cl)) {
    std::fprintf(stderr, "bodyguard: %s\n", error->c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(Engine::CommandLine::Usage("bodyguard").c_str(), stdout);
    return 0;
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

  Engine::RuntimeOptions options = App::RuntimeOptionsFor(cl, headless, !headless || shoot);
  Engine::Runtime runtime(options);

  const std::string scene =
      cl.scene.empty() ? Engine::SceneManager::GetScenePathByBuildIndex(0) : cl.scene;
  if (scene.empty()) {
    std::fprintf(stderr, "bodyguard: the build list names no main scene\n");
    return 1;
  }
  if (!Engine::SceneManager::LoadScene(scene, Engine::LoadSceneMode::Single)) {
    std::fprintf(stderr, "bodyguard: scene '%s' did not load\n", scene.c_str());
    return 1;
  }

  // Headless runs without a frame limit stop after ten simulated seconds.
  const long frames = cl.frames ? *cl.frames : (headless ? 600 : -1);
  long frame = 0;
  while (!Engine::Application::quitRequested() && (frames < 0 || frame < frames)) {
    if (window) {
      if (!window->Pump()) break;
      runtime.Frame(window->Pace());
      if (shoot && frames >= 0 && frame + 1 == frames && !WriteScreenshot(cl.screenshot)) return 1;
      window->Present();
    } else {
      runtime.Frame();
    }
    ++frame;
  }
  if (headless && shoot && !WriteScreenshot(cl.screenshot)) return 1;
  if (headless) std::printf("bodyguard: ran %ld frames of '%s'\n", frame, scene.c_str());
  return Engine::Application::exitCode();
}
