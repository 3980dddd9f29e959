/*
 * Sets up the engine's process-wide state for one run, steps it frame by frame and takes it down
 * again. The constructor resets the static services, makes the world, and then makes the systems
 * whose factories registrars have queued. Each frame first writes the clocks in Time, then the
 * world and the systems take turns in a fixed order and read them. The destructor drops systems
 * and caches before the world object they may refer to.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/AnalyticsKit.h"
#include "engine/io/DataFolder.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

namespace Engine {
namespace {
Runtime* gCurrent = nullptr;

struct Factory {
  int order;
  SystemFactory make;
};
// A function-local static, so a registrar that runs during static initialisation in another source
// file finds the list already built.
std::vector<Factory>& Factories() {
  static std::vector<Factory> list;
  return list;
}
}  // namespace

SystemRegistrar::SystemRegistrar(int order, SystemFactory factory) {
  Factories().push_back({order, std::move(factory)});
}

Runtime* Runtime::Current() { return gCurrent; }

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  assert(!gCurrent && "one runtime at a time");
  gCurrent = this;
  platform_ = options_.platform;
  if (!platform_) {
    ownPlatform_ =
        Platform::Create(options_.headless ? PlatformKind::Headless : PlatformKind::Desktop);
    platform_ = ownPlatform_.get();
  }
  // The systems made below (the mixer opening its device) ask for it.
  Platform::SetCurrent(platform_);
  // Frame subtracts this from the platform clock, so real time counts from the start of this run.
  clockStart_ = platform_->Seconds();
  Time::Reset();
  Input::Reset();
  Application::Reset();
  Application::SetHeadless(platform_->isHeadless());
  Application::SetRendering(options_.render);
  Application::SetPlaying(true);
  Screen::Reset();
  Screen::SetResolution(options_.width, options_.height);
  Random::InitState(static_cast<int>(options_.seed));
  previousAssetsRoot_ = Assets::Root();
  if (!options_.assetsDir.empty()) Assets::SetRoot(options_.assetsDir);
  DataFolder::Reset();
  AnalyticsKit::Reset();
  if (!options_.dataDir.empty()) DataFolder::SetOverride(options_.dataDir);
  world_ = std::make_unique<World>();
  if (options_.openPreferences) {
    PlayerPrefs::OpenDefault();
    if (options_.freshPreferences) {
      PlayerPrefs::DeleteAll();
      PlayerPrefs::Save();
    }
  }
  if (options_.loadBuildList) SceneManager::LoadBuildList();
  // A copy is sorted, so the registered list stays as it was for a later runtime. The stable sort
  // keeps factories of equal order in the order they registered.
  auto factories = Factories();
  std::stable_sort(factories.begin(), factories.end(),
                   [](const Factory& a, const Factory& b) { return a.order < b.order; });
  // A factory may return null to sit this run out.
  for (auto& f : factories)
    if (auto s = f.make()) systems_.push_back(std::move(s));
}

Runtime::~Runtime() {
  SceneManager::Reset();
  world_->Shutdown();
  systems_.clear();
  // Both caches hold bare pointers to template objects made through the world, so they are emptied
  // before it goes.
  SceneFile::ClearTemplateCache();
  Resources::ClearCache();
  world_.reset();
  if (PlayerPrefs::IsOpen()) PlayerPrefs::Close();
  Application::SetPlaying(false);
  Application::SetRendering(false);
  // The next runtime in this process starts from the folder this one found.
  Assets::SetRoot(previousAssetsRoot_);
  Platform::SetCurrent(nullptr);
  gCurrent = nullptr;
}

void Runtime::AddSystem(std::unique_ptr<EngineSystem> system) {
  systems_.push_back(std::move(system));
}

void Runtime::Frame() { Frame(options_.frameTime); }

void Runtime::Frames(int count) {
  for (int i = 0; i < count && !Application::quitRequested(); ++i) Frame();
}

void Runtime::Frame(float dt) {
  World& world = *world_;
  world.SetFrameInProgress(true);
  dt = std::max(0.0f, dt);
  // 1. Platform pause, time, input. A paused application's frames still run
  // (its menus draw and animate on real time), but game time stands still:
  // no fixed steps, no scaled seconds, nothing moves.
  bool paused = false;
  // The change is taken before the clocks move but broadcast after input has begun its frame, so
  // pause handlers already see this frame's time.
  const bool pauseChanged = Application::TakePauseChange(paused);
  Time::unscaledDeltaTime = dt;
  // The cap comes before the scale: with a maximum of 0.1 and a scale of 2, a frame of 0.5 s moves
  // game time by 0.2 s, while unscaled time still gets the full 0.5.
  Time::deltaTime =
      Application::isPaused() ? 0.0f : std::min(dt, Time::maximumDeltaTime) * Time::timeScale;
  Time::unscaledTime += dt;
  Time::time += Time::deltaTime;
  // Headless, real time is the frame time too, so that runs repeat exactly.
  if (platform_->isHeadless())
    Time::realtimeSinceStartup += dt;
  else
    Time::realtimeSinceStartup = platform_->Seconds() - clockStart_;
  Input::BeginFrame(dt);
  if (pauseChanged) world.BroadcastPause(paused);
  for (auto& s : systems_) s->BeginFrame();

  // 2. Finished scene operations.
  SceneManager::ProcessOperations();
  // 3. Start.
  world.RunStarts();

  // 4. Fixed steps.
  const float frameTime = Time::time;
  const float frameDelta = Time::deltaTime;
  fixedAccumulator_ += Time::deltaTime;
  // A zero or negative step would never use up the accumulator.
  Time::fixedDeltaTime = std::max(Time::fixedDeltaTime, 1e-4f);
  int steps = 0;
  // With a step of 0.02, a frame of 1/60 s runs no step; the next brings the sum to 0.0333, runs
  // one and leaves 0.0133. The small tolerance counts a step that rounding left just short.
  while (fixedAccumulator_ + 1e-6f >= Time::fixedDeltaTime && steps < 16) {
    fixedAccumulator_ -= Time::fixedDeltaTime;
    ++steps;
    Time::fixedTime += Time::fixedDeltaTime;
    Time::inFixedTimeStep = true;
    Time::time = Time::fixedTime;
    Time::deltaTime = Time::fixedDeltaTime;  // what fixed-step code reads
    world.RunFixedUpdate();
    world.ResumeFixedRoutines();
    for (auto& s : systems_) s->FixedStep(Time::fixedDeltaTime);
    Time::inFixedTimeStep = false;
  }
  if (steps == 16) fixedAccumulator_ = 0;  // far behind: drop the backlog
  Time::time = frameTime;
  Time::deltaTime = frameDelta;

  // 5. Update, routines, services, LateUpdate.
  world.RunUpdate();
  world.ResumeFrameRoutines();
  for (auto& s : systems_) s->AfterUpdate(Time::deltaTime);
  world.RunLateUpdate();

  // 6. Render.
  if (options_.render) {
    for (auto& s : systems_) s->Render();
  }

  // 7. End of frame.
  world.ResumeEndOfFrameRoutines();
  for (auto& s : systems_) s->EndOfFrame();
  world.EndOfFrame();
  // Raised last, so everything in one frame reads the same number.
  ++Time::frameCount;
  world.SetFrameInProgress(false);
}

}  // namespace Engine
