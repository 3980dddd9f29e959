// One headless frame of the shipped game: the main scene and the largest
// shipped level, played through the game manager, with its own fans and more
// of the shipped fan template up to N, all chasing the star (its fall zones
// off, so that all N stay fans), and the bodyguard steered through touches on
// finger 0, as a player would. Built
// together with the raw Detour crowd step so that both run, at the same N, in
// one program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "bench/LevelChoice.h"
#include "engine/core/Find.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"
#include "game/photo/FallCollider.h"

#define BODYGUARD_BENCH_SHARED_MAIN
#include "BM_RawDetourCrowd.cpp"

namespace level_frame {

namespace fs = std::filesystem;

constexpr int kWarmUp = 60;
constexpr int kMeasured = 300;

int LevelNumber() { return BenchLevels::LevelNumber(); }

using BenchLevels::FramesUntil;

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

// The shipped game from its main scene to a level in play with `count` fans.
class PlayedLevel {
 public:
  explicit PlayedLevel(int count) {
    dir_ = fs::temp_directory_path() / ("bodyguard-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    Engine::RuntimeOptions o;
    o.dataDir = dir_.string();
    o.openPreferences = true;
    o.freshPreferences = true;
    rt_ = std::make_unique<Engine::Runtime>(o);
    level = LevelNumber();
    // Each run of this program plays its first level again, start menu and all.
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
    // Fans thrown out become ragdolls: the N fans must stay fans while measured.
    for (FallCollider* zone : Engine::FindObjectsOfType<FallCollider>()) zone->SetEnabled(false);
    SpawnFans(count -
              static_cast<int>(Engine::FindObjectsOfType<CrowdCharacterController>().size()));
    failure_ = "the level did not start";
    // As the start button does, whenever the start menu has come up.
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
    for (CrowdCharacterController* fan : Engine::FindObjectsOfType<CrowdCharacterController>())
      fan->isActive = true;
    Engine::Input::InjectTouchDown(0, touchCentre_);
    failure_.clear();
  }

  ~PlayedLevel() {
    rt_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  int level = 0;
  // Empty once the level is in play.
  const std::string& failure() const { return failure_; }

  // One frame of play: the finger circles round where it went down, so the
  // bodyguard keeps turning and walking; the star must not lose meanwhile.
  void Frame() {
    ++frame_;
    const float a = frame_ * 0.05f;
    Engine::Input::InjectTouchMove(0,
                                   touchCentre_ + Engine::Vec2(std::cos(a), std::sin(a)) * 120.0f);
    star_->lifePoint = std::max(star_->lifePoint, 1 << 20);
    star_->isAlive = true;
    rt_->Frame();
  }

  int FansLeft() const {
    return static_cast<int>(Engine::FindObjectsOfType<CrowdCharacterController>().size());
  }
  float StarZ() const { return star_->transform()->position().z; }
  bool Playing() const { return level_->currentState == Level::ePlaying; }

 private:
  // The extra fans stand in rows across the largest walkable box, from a
  // little ahead of the starting point to its far end.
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
      const float x = lo.x + static_cast<float>(i % columns) * (hi.x - lo.x) / (columns - 1);
      const float z = lo.z + static_cast<float>(i / columns) * dz;
      Engine::Instantiate(fan, Engine::Vec3(x, 0, z), Engine::Quat(1, 0, 0, 0));
    }
  }

  fs::path dir_;
  std::unique_ptr<Engine::Runtime> rt_;
  StarController* star_ = nullptr;
  Level* level_ = nullptr;
  Engine::Vec2 touchCentre_{540, 500};
  std::string failure_;
  int frame_ = 0;
};

void BM_LevelFrame(benchmark::State& state) {
  Engine::Debug::SetQuiet(true);
  PlayedLevel level(static_cast<int>(state.range(0)));
  if (!level.failure().empty()) {
    // The report reads the message after this function has returned.
    static std::string message;
    message = level.failure();
    state.SkipWithError(message.c_str());
    return;
  }
  for (int i = 0; i < kWarmUp; ++i) level.Frame();
  double crowdSeconds = 0, physicsMs = 0, navigationMs = 0, animationMs = 0;
  for (auto _ : state) {
    level.Frame();
    if (auto* nav = Engine::NavigationSystem::Get()) crowdSeconds += nav->lastCrowdUpdateSeconds();
    const Engine::FrameStats& stats = Engine::FrameStats::LastFrame();
    physicsMs += stats.physicsMs;
    navigationMs += stats.navigationMs;
    animationMs += stats.animationMs;
  }
  // Where the frame's time went, so growth with N can be traced to a service.
  const auto perFrame = [&](double total) {
    return total / static_cast<double>(state.iterations());
  };
  state.counters["physicsMs"] = perFrame(physicsMs);
  state.counters["navMs"] = perFrame(navigationMs);
  state.counters["animMs"] = perFrame(animationMs);
  // The crowd update alone, inside the frame: the rest is what the game adds.
  state.counters["crowdMs"] = 1e3 * crowdSeconds / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["fansLeft"] = level.FansLeft();
  // How many of them the crowd steers at low detail by the end.
  int lowDetail = 0;
  for (const Engine::NavMeshAgent* agent : Engine::FindObjectsOfType<Engine::NavMeshAgent>())
    lowDetail += agent->lowDetail() ? 1 : 0;
  state.counters["lowDetail"] = lowDetail;
  state.counters["starZ"] = level.StarZ();
  state.counters["playing"] = level.Playing() ? 1 : 0;
  state.counters["level"] = level.level;
}

BENCHMARK(BM_LevelFrame)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(kMeasured)
    ->Unit(benchmark::kMillisecond);

}  // namespace level_frame

BENCHMARK_MAIN();
