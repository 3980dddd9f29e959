/*
 * Turns parsed options into what a run needs: resource folders, a window, runtime settings and a
 * final picture. OpenWindow comes first, because it settles whether the run is headless and
 * RuntimeOptionsFor builds on that answer.
 */
#include "app/common/AppStartup.h"

#include <cstdio>

#include "engine/core/Screen.h"
#include "engine/render/GraphicsDevice.h"

#if !defined(APP_SOURCE_ASSETS_DIR) || !defined(APP_FRAMEWORK_RESOURCES_DIR)
#error "APP_SOURCE_ASSETS_DIR and APP_FRAMEWORK_RESOURCES_DIR must name the source tree's folders"
#endif

namespace App {

Engine::ProductInfo FromSourceTree(Engine::ProductInfo product) {
  product.sourceAssetsDir = APP_SOURCE_ASSETS_DIR;
  product.sourceResourceDirs = {APP_FRAMEWORK_RESOURCES_DIR};
  product.installedResourceDirs = {"KorvaneFramework/Resources"};
  return product;
}

std::unique_ptr<Engine::Window> OpenWindow(const Engine::ProgramOptions& cl,
                                           const std::string& title, const std::string& program,
                                           bool& headless) {
  headless = cl.headless;
  if (headless) return nullptr;
  std::string why;
  // Zero stands for a side not given, and each side falls back alone: --height 800 by itself opens
  // 540x800.
  auto window =
      Engine::Window::Open(title, cl.width ? cl.width : 540, cl.height ? cl.height : 960, why);
  if (!window) {
    std::fprintf(stderr, "%s: %s; running headless instead\n", program.c_str(), why.c_str());
    // A failed window does not end the program. The flag changes here so that the caller goes on
    // with headless settings.
    headless = true;
  }
  return window;
}

Engine::RuntimeOptions RuntimeOptionsFor(const Engine::ProgramOptions& cl, bool headless,
                                         bool render) {
  Engine::RuntimeOptions options;
  options.headless = headless;
  options.render = render;
  options.frameTime = cl.dt;
  options.seed = cl.seed;
  // With a window the size is what Engine::Screen reports, not what was asked for. Headless,
  // --width 720 alone gives 720x1920.
  options.width = headless ? (cl.width ? cl.width : 1080) : Engine::Screen::width();
  options.height = headless ? (cl.height ? cl.height : 1920) : Engine::Screen::height();
  options.dataDir = cl.dataDir;
  options.assetsDir = cl.assetsDir;
  options.openPreferences = true;
  options.freshPreferences = cl.fresh;
  return options;
}

bool WriteScreenshot(const std::string& program, const std::string& path) {
  std::string why;
  if (!Engine::GraphicsDevice::WriteScreenshot(path, why)) {
    std::fprintf(stderr, "%s: cannot write the screenshot '%s': %s\n", program.c_str(),
                 path.c_str(), why.c_str());
    return false;
  }
  std::printf("%s: screenshot written to %s\n", program.c_str(), path.c_str());
  return true;
}

}  // namespace App
