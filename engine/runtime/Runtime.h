// Owns one run of the engine: the world, the services, and the frame loop
// in the order the game relies on. Tests create one per test; the app
// creates one per process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"

namespace Engine {

class World;
class EngineSystem;
class Platform;

struct RuntimeOptions {
  // The machine to run on; null: the runtime makes its own, headless or the
  // desktop as `headless` says. One passed in outlives the runtime.
  Platform* platform = nullptr;
  bool headless = true;
  bool render = false;          // draw frames (window, or offscreen for screenshots)
  float frameTime = 1.0f / 60;  // fixed frame time when headless
  std::uint32_t seed = 1;
  int width = 1080;
  int height = 1920;
  std::string dataDir;            // empty: the default persistent data folder
  std::string assetsDir;          // empty: the source tree's assets
  bool openPreferences = false;   // open the preference store in the data folder
  bool freshPreferences = false;  // start on an empty store
  bool loadBuildList = true;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();

  // One frame with the given unscaled frame time (headless: the fixed one).
  void Frame(float deltaTime);
  void Frame();
  void Frames(int count);
  // Runs frames until the predicate holds or `maxFrames` pass; true if it held.
  template <class Pred>
  bool RunUntil(Pred pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  const RuntimeOptions& options() const { return options_; }
  Platform& platform() { return *platform_; }
  // Headless runs that only want their last frame drawn switch drawing on late.
  void SetRender(bool render) {
    options_.render = render;
    Application::SetRendering(render);
  }
  World& world() { return *world_; }
  void AddSystem(std::unique_ptr<EngineSystem> system);
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

 private:
  RuntimeOptions options_;
  std::unique_ptr<Platform> ownPlatform_;
  Platform* platform_ = nullptr;
  double clockStart_ = 0;
  std::unique_ptr<World> world_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  float fixedAccumulator_ = 0;
  std::string previousAssetsRoot_;
};

}  // namespace Engine
