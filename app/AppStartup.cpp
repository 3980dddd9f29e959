/*
 * Decides whether the run has a window, then builds the runtime options from the command line and
 * that decision. OpenWindow comes first, because the headless result it sets tells
 * RuntimeOptionsFor where to take the screen size from.
 */
#include "app/AppStartup.h"

#include <cstdio>

#include "engine/core/Screen.h"

namespace App {

std::unique_ptr<Engine::Window> OpenWindow(const Engine::CommandLine& cl, const std::string& title,
                                           const std::string& program, bool& headless) {
  headless = cl.headless;
  if (headless) return nullptr;
  std::string why;
  // A width or height of 0 counts as not given.
  auto window =
      Engine::Window::Open(title, cl.width ? cl.width : 540, cl.height ? cl.height : 960, why);
  if (!window) {
    std::fprintf(stderr, "%s: %s; running headless instead\n", program.c_str(), why.c_str());
    headless = true;
  }
  return window;
}

Engine::RuntimeOptions RuntimeOptionsFor(const Engine::CommandLine& cl, bool headless,
                                         bool render) {
  Engine::RuntimeOptions options;
  options.headless = headless;
  options.render = render;
  options.frameTime = cl.dt;
  options.seed = cl.seed;
  // Each dimension falls back separately: a headless run given only width 720 gets 720 by 1920.
  options.width = headless ? (cl.width ? cl.width : 1080) : Engine::Screen::width();
  options.height = headless ? (cl.height ? cl.height : 1920) : Engine::Screen::height();
  options.dataDir = cl.dataDir;
  options.assetsDir = cl.assetsDir;
  options.openPreferences = true;
  options.freshPreferences = cl.fresh;
  return options;
}

}  // namespace App
