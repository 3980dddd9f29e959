// One frame of the fans' chase through the engine: every agent gets the
// star as its destination, the two arm obstacles move, the navigation
// system carves, steps the crowd and writes the transforms. Compare with
// BM_RawDetourCrowd at the same N.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/RawDetourCrowdHarness.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/runtime/Runtime.h"

namespace {

using Bench::RawDetourCrowdHarness;

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;

// Holds plain pointers and frees nothing, so it is made after the Runtime and goes out of scope
// before it.
struct ChaseScene {
  std::vector<Engine::NavMeshAgent*> fans;
  Engine::NavMeshObstacle* arms[2] = {nullptr, nullptr};
  int frame = 0;

  explicit ChaseScene(int count) {
    auto* carpet = Engine::SceneObject::Create("Carpet");
    carpet->transform()->SetPosition({0, 0, 60});
    auto* source = carpet->AddComponent<Engine::NavMeshSource>();
    // With the object at z 60, this box spans x -6 to 6 and z 0 to 120, and its top face lies at y
    // 0 (-0.1 plus half of 0.2).
    source->center = {0, -0.1f, 0};
    source->size = {12, 0.2f, 120};
    auto* surface = Engine::SceneObject::Create("Surface")->AddComponent<Engine::NavMeshSurface>();
    // The mesh is built by hand on the next line, so it exists before the first agent is added.
    surface->buildOnStart = false;
    surface->BuildNavMesh();
    for (int k = 0; k < 2; ++k)
      arms[k] = Engine::SceneObject::Create("Arm")->AddComponent<Engine::NavMeshObstacle>();
    for (int i = 0; i < count; ++i) {
      auto* o = Engine::SceneObject::Create("Fan");
      o->transform()->SetPosition(RawDetourCrowdHarness::AgentStart(i, count));
      auto* agent = o->AddComponent<Engine::NavMeshAgent>();
      agent->radius = RawDetourCrowdHarness::kAgentRadius;
      fans.push_back(agent);
    }
  }

  void Step() {
    // The star's and arms' places are looked up from this counter, so it must advance exactly once
    // per step, before either lookup.
    ++frame;
    const Engine::Vec3 star = RawDetourCrowdHarness::StarAt(frame);
    for (Engine::NavMeshAgent* fan : fans) fan->SetDestination(star);
    for (int k = 0; k < 2; ++k) {
      const auto pose = RawDetourCrowdHarness::ArmAt(frame, k);
      arms[k]->transform()->SetPositionAndRotation(pose.center,
                                                   Engine::Mathf::Euler(0, pose.yawDegrees, 0));
      arms[k]->size = pose.size;
    }
    // Comes after the destinations and arm poses are set, so the step works on this frame's
    // values. Calling the system directly keeps the rest of the runtime's frame out of the timing.
    Engine::NavigationSystem::Get()->Step(RawDetourCrowdHarness::kFrameTime);
  }
};

void BM_CrowdStep(benchmark::State& state) {
  Engine::Debug::SetQuiet(true);
  Engine::RuntimeOptions options;
  options.loadBuildList = false;
  Engine::Runtime rt(options);
  ChaseScene scene(static_cast<int>(state.range(0)));
  // These steps are untimed but advance the same counter, so the measured loop begins at frame 61.
  for (int i = 0; i < kWarmUpFrames; ++i) scene.Step();
  for (auto _ : state) {
    scene.Step();
    // back() needs at least one fan, so N must not be 0.
    benchmark::DoNotOptimize(scene.fans.back()->transform()->position());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  const Engine::Vec3 star = RawDetourCrowdHarness::StarAt(scene.frame);
  double gap = 0;
  for (Engine::NavMeshAgent* fan : scene.fans) {
    const Engine::Vec3 p = fan->transform()->position();
    // Distance on the ground, with height left out: a fan 3 off in x and 4 off in z adds 5.
    gap += glm::length(Engine::Vec2(p.x - star.x, p.z - star.z));
  }
  state.counters["meanGap"] = gap / static_cast<double>(scene.fans.size());
}

// The fixed iteration count ends each run at frame 660, so meanGap is taken at the same point of
// the star's path for each N.
BENCHMARK(BM_CrowdStep)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
