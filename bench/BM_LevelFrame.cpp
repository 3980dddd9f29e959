// One headless frame of the shipped game: the main scene and a level, N fans
// of the shipped template chasing the star, and the bodyguard steered through
// touches on finger 0, as a player would. Built together with the raw Detour
// crowd step so that both run, at the same N, in one program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/CrowdCharacterController.h"
#include "game/Level.h"
#include "game/StarController.h"

#define BODYGUARD_BENCH_SHARED_MAIN
#include "BM_RawDetourCrowd.cpp"

namespace level_frame {

namespace fs = std::filesystem;

constexpr int kWarmUp = 60;
constexpr int kMeasured = 300;
// Where the fans stand when they are placed: the ground ahead of the bodyguard.
constexpr float kFieldHalfWidth = 12.0f;
constexpr float kFieldStartZ = 4.0f;
constexpr float kFieldLength = 44.0f;

const char* LevelScenePath() {
  const char* env = std::getenv("BODYGUARD_BENCH_LEVEL");
  return env && *env ? env : "scenes/LevelScene.json";
}

template <class Pred>
bool FramesUntil(Engine::Runtime& rt, Pred pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    rt.Frame();
  }
  return pred();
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

// The shipped game from its main scene to a level in play with `count` fans.
class PlayedLevel {
 public:
  explicit PlayedLevel(int count) {
    dir_ = fs::temp_directory_path() / ("bodyguard-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    o.dataDir = dir_.string();
    o.openPreferences = true;
    o.freshPreferences = true;
    rt_ = std::make_unique<Engine::Runtime>(o);
    Engine::SceneManager::SetBuildList(
        {{"Main", "scenes/Main.json"}, {"LevelScene", LevelScenePath()}});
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
    SpawnFans(count);
    auto* menu = Engine::FindObjectOfType<Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel>();
    if (menu) menu->ForceClosePanel();
    failure_ = "the level did not start";
    if (!FramesUntil(
            *rt_, [&] { return level_->currentState == Level::ePlaying; }, 300))
      return;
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
  void SpawnFans(int count) {
    std::vector<std::string> errors;
    Engine::SceneObject* fan = Engine::SceneFile::LoadTemplate("templates/Fan.json", errors);
    if (!fan) return;
    const int columns = 25;
    const int rows = (count + columns - 1) / columns;
    const float dz = std::min(1.0f, kFieldLength / std::max(rows, 1));
    for (int i = 0; i < count; ++i) {
      const float x = -kFieldHalfWidth + (i % columns) * (2 * kFieldHalfWidth / (columns - 1));
      const float z = kFieldStartZ + (i / columns) * dz;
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
    state.SkipWithError(level.failure().c_str());
    return;
  }
  for (int i = 0; i < kWarmUp; ++i) level.Frame();
  for (auto _ : state) level.Frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["fansLeft"] = level.FansLeft();
  state.counters["starZ"] = level.StarZ();
  state.counters["playing"] = level.Playing() ? 1 : 0;
}

BENCHMARK(BM_LevelFrame)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(kMeasured)
    ->Unit(benchmark::kMillisecond);

}  // namespace level_frame

BENCHMARK_MAIN();
