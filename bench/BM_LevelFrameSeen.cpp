// One frame of the shipped game as a player sees it: the level frame of
// BM_LevelFrame (the largest shipped level through the game manager, its
// fans and more of the shipped fan template up to N chasing the star, fall
// zones off, the bodyguard steered on finger 0), but drawn at 540x960 through
// the level's own camera, which looks down the carpet at the crowd. Fans in
// its view are seen, so their poses are composed, and the render pass is
// built on the CPU every frame; with an offscreen GL context it is also
// drawn, else only batched (draw calls are counted from the batches either
// way). The counters split the frame by service, so that growth with N can
// be traced to one of them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "bench/LevelChoice.h"
#include "engine/core/Find.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderStats.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"
#include "game/photo/FallCollider.h"

namespace level_frame_seen {

namespace fs = std::filesystem;

constexpr int kWarmUp = 30;
constexpr int kWidth = 540, kHeight = 960;

using BenchLevels::FramesUntil;

// What Camera::main() returns (a bench file cannot name it: its build renames `main`).
Engine::Camera* LevelCamera() {
  for (Engine::Camera* c : Engine::Camera::ActiveCameras())
    if (c->sceneObject()->tag == "MainCamera") return c;
  return nullptr;
}

// A level scene without its own navigation mesh gets one over its ground.
void EnsureNavMesh() {
  if (Engine::FindObjectOfType<Engine::NavMeshSurface>()) return;
  Engine::SceneObject* ground = Engine::SceneObject::Find("Ground");
  if (!ground) return;
  auto* box = ground->GetComponent<Engine::BoxCollider>();
  auto* source = ground->AddComponent<Engine::NavMeshSource>();
  if (box) {
    source->center = box->center;
    source->size = Engine::Vec3(box->size.x, 0.2f, box->size.z);
  }
  auto* surface =
      Engine::SceneObject::Create("BenchNavMesh")->AddComponent<Engine::NavMeshSurface>();
  surface->buildOnStart = false;
  surface->agentRadius = 0.35f;
  surface->BuildNavMesh();
}

// The shipped game from its main scene to a level in play with `count`
// fans, drawn from the first frame of play on.
class SeenLevel {
 public:
  explicit SeenLevel(int count) {
    gl = Engine::GraphicsDevice::OpenOffscreen(glMissing_);
    dir_ = fs::temp_directory_path() / ("bodyguard-bench-seen-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    Engine::RuntimeOptions o;
    o.dataDir = dir_.string();
    o.openPreferences = true;
    o.freshPreferences = true;
    o.width = kWidth;
    o.height = kHeight;
    // Getting there is not measured: it is played undrawn, as fast as it goes.
    o.render = false;
    rt_ = std::make_unique<Engine::Runtime>(o);
    level = BenchLevels::LevelNumber();
    Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel::ResetFirstTime();
    Engine::PlayerPrefs::SetInt("CurrentLevel", level);
    failure_ = "the main scene did not load";
    if (!Engine::SceneManager::LoadScene("Main")) return;
    failure_ = "no level appeared";
    if (!FramesUntil(
            *rt_, [] { return Engine::FindObjectOfType<Level>() != nullptr; }, 300))
      return;
    rt_->Frames(2);
    star_ = Engine::FindObjectOfType<StarController>();
    level_ = Engine::FindObjectOfType<Level>();
    failure_ = "the star did not arrive";
    if (!star_ || !FramesUntil(
                      *rt_, [&] { return star_->introFinished; }, 1200))
      return;
    EnsureNavMesh();
    for (FallCollider* zone : Engine::FindObjectsOfType<FallCollider>()) zone->SetEnabled(false);
    SpawnFans(count -
              static_cast<int>(Engine::FindObjectsOfType<CrowdCharacterController>().size()));
    failure_ = "the level did not start";
    const auto start = [&] {
      if (level_->currentState == Level::ePlaying) return true;
      using Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel;
      if (auto* menu = Engine::FindObjectOfType<DefaultStartMenuPanel>())
        if (menu->CurrentState() == Korvane::UI::Panel::eOpenned) menu->ForceClosePanel();
      return false;
    };
    if (!FramesUntil(*rt_, start, 600)) {
      failure_ += " (level state " + std::to_string(level_->currentState) + ")";
      return;
    }
    failure_ = "the level has no main camera";
    if (!LevelCamera()) return;
    for (CrowdCharacterController* fan : Engine::FindObjectsOfType<CrowdCharacterController>())
      fan->isActive = true;
    Engine::Input::InjectTouchDown(0, touchCentre_);
    rt_->SetRender(true);
    failure_.clear();
  }

  ~SeenLevel() {
    rt_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  int level = 0;
  bool gl = false;
  const std::string& failure() const { return failure_; }

  void Frame() {
    ++frame_;
    const float a = static_cast<float>(frame_) * 0.05f;
    Engine::Input::InjectTouchMove(0,
                                   touchCentre_ + Engine::Vec2(std::cos(a), std::sin(a)) * 120.0f);
    star_->lifePoint = std::max(star_->lifePoint, 1 << 20);
    star_->isAlive = true;
    rt_->Frame();
    // The GPU's share of the frame is waited for here rather than left to
    // slow down the next one; what the driver queued is timed apart.
    if (gl) {
      const auto t0 = std::chrono::steady_clock::now();
      Engine::GraphicsDevice::Finish();
      gpuWaitMs +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  double gpuWaitMs = 0;

  int FansLeft() const {
    return static_cast<int>(Engine::FindObjectsOfType<CrowdCharacterController>().size());
  }
  // Fans whose feet are inside the main camera's picture.
  int FansInView() const {
    const Engine::Camera* cam = LevelCamera();
    if (!cam) return 0;
    int n = 0;
    for (CrowdCharacterController* fan : Engine::FindObjectsOfType<CrowdCharacterController>()) {
      const Engine::Vec3 v = cam->WorldToViewportPoint(fan->transform()->position());
      if (v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) ++n;
    }
    return n;
  }
  bool Playing() const { return level_->currentState == Level::ePlaying; }

 private:
  // As BM_LevelFrame places them: rows across the largest walkable box, from
  // a little ahead of the starting point to its far end, which is the part
  // of the level the camera looks at.
  void SpawnFans(int count) {
    if (count <= 0) return;
    std::vector<std::string> errors;
    Engine::SceneObject* fan = Engine::SceneFile::LoadTemplate("templates/Fan.json", errors);
    if (!fan) return;
    Engine::Vec3 lo(-12, 0, 4), hi(12, 0, 48);
    float bestArea = 0;
    for (Engine::NavMeshSource* s : Engine::FindObjectsOfType<Engine::NavMeshSource>()) {
      const Engine::NavMeshBuildBox box = s->WorldBox();
      Engine::Vec3 a = box.corners[0], b = box.corners[0];
      for (const Engine::Vec3& c : box.corners) {
        a = glm::min(a, c);
        b = glm::max(b, c);
      }
      if ((b.x - a.x) * (b.z - a.z) > bestArea) {
        bestArea = (b.x - a.x) * (b.z - a.z);
        lo = Engine::Vec3(a.x + 0.4f, 0, std::max(a.z, 0.0f) + 4);
        hi = Engine::Vec3(b.x - 0.4f, 0, b.z - 1);
      }
    }
    const int columns = std::max(2, static_cast<int>(hi.x - lo.x) + 1);
    const int rows = (count + columns - 1) / columns;
    const float dz = std::min(1.0f, (hi.z - lo.z) / static_cast<float>(std::max(rows, 1)));
    for (int i = 0; i < count; ++i) {
      const float x =
          lo.x + static_cast<float>(i % columns) * (hi.x - lo.x) / static_cast<float>(columns - 1);
      const float z = lo.z + static_cast<float>(i / columns) * dz;
      Engine::Instantiate(fan, Engine::Vec3(x, 0, z), Engine::Quat(1, 0, 0, 0));
    }
  }

  fs::path dir_;
  std::unique_ptr<Engine::Runtime> rt_;
  StarController* star_ = nullptr;
  Level* level_ = nullptr;
  Engine::Vec2 touchCentre_{kWidth / 2.0f, kHeight / 2.0f};
  std::string failure_, glMissing_;
  int frame_ = 0;
};

void BM_LevelFrameSeen(benchmark::State& state) {
  Engine::Debug::SetQuiet(true);
  SeenLevel level(static_cast<int>(state.range(0)));
  if (!level.failure().empty()) {
    static std::string message;
    message = level.failure();
    state.SkipWithError(message.c_str());
    return;
  }
  for (int i = 0; i < kWarmUp; ++i) level.Frame();
  level.gpuWaitMs = 0;
  double physicsMs = 0, navigationMs = 0, animationMs = 0, buildMs = 0, submitMs = 0;
  double drawCalls = 0, instances = 0, triangles = 0;
  for (auto _ : state) {
    level.Frame();
    const Engine::FrameStats& f = Engine::FrameStats::LastFrame();
    physicsMs += f.physicsMs;
    navigationMs += f.navigationMs;
    animationMs += f.animationMs;
    buildMs += f.renderBuildMs;
    submitMs += f.glSubmitMs;
    const Engine::RenderStats& r = Engine::RenderStats::LastFrame();
    drawCalls += r.drawCalls;
    instances += r.instances;
    triangles += r.triangles;
  }
  const auto perFrame = [&](double total) {
    return total / static_cast<double>(state.iterations());
  };
  state.counters["draw_calls"] = perFrame(drawCalls);
  state.counters["instances"] = perFrame(instances);
  state.counters["triangles"] = perFrame(triangles);
  state.counters["physicsMs"] = perFrame(physicsMs);
  state.counters["navMs"] = perFrame(navigationMs);
  state.counters["animMs"] = perFrame(animationMs);
  state.counters["renderBuildMs"] = perFrame(buildMs);
  state.counters["glSubmitMs"] = perFrame(submitMs);
  state.counters["gpuWaitMs"] = perFrame(level.gpuWaitMs);
  state.counters["gl"] = level.gl ? 1 : 0;
  state.counters["fansInView"] = level.FansInView();
  state.counters["fansLeft"] = level.FansLeft();
  state.counters["playing"] = level.Playing() ? 1 : 0;
  state.counters["level"] = level.level;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Fewer frames where one frame (and getting the level there) costs more.
BENCHMARK(BM_LevelFrameSeen)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameSeen)->Arg(2000)->Arg(4000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameSeen)->Arg(8000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace level_frame_seen

BENCHMARK_MAIN();
