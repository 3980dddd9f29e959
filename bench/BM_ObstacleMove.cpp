// The navigation mesh's cost of the bodyguard's two arms moving, turning and
// stretching every frame on the carpet, with no agents: re-carving only.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/RawDetourCrowdHarness.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/runtime/Runtime.h"

namespace {

// Builds the mesh once, then times just the arm updates and the navigation step that follows them.
// The counter comes from the mesh's revision before and after the loop.
void BM_ObstacleMove(benchmark::State& state) {
  Engine::Debug::SetQuiet(true);
  Engine::RuntimeOptions options;
  options.loadBuildList = false;
  Engine::Runtime rt(options);
  auto* carpet = Engine::SceneObject::Create("Carpet");
  carpet->transform()->SetPosition({0, 0, 60});
  auto* source = carpet->AddComponent<Engine::NavMeshSource>();
  // Half the 0.2 thickness above this centre is y 0, so the walkable top lies at ground level.
  source->center = {0, -0.1f, 0};
  source->size = {12, 0.2f, 120};
  auto* surface = Engine::SceneObject::Create("Surface")->AddComponent<Engine::NavMeshSurface>();
  surface->buildOnStart = false;
  surface->BuildNavMesh();
  Engine::NavMeshObstacle* arms[2];
  // The reference to the pointer lets the assignment fill the array itself; a plain copy would
  // leave the entries unset.
  for (auto*& arm : arms)
    arm = Engine::SceneObject::Create("Arm")->AddComponent<Engine::NavMeshObstacle>();
  int frame = 0;
  // Read after the build, so the build's own revisions are not counted. If the revision rises by
  // 1200 over 600 iterations, the counter shows 2.
  const std::uint64_t before = Engine::NavigationSystem::Get()->navMesh()->revision();
  for (auto _ : state) {
    ++frame;
    for (int k = 0; k < 2; ++k) {
      const auto pose = Bench::RawDetourCrowdHarness::ArmAt(frame, k);
      arms[k]->transform()->SetPositionAndRotation(pose.center,
                                                   Engine::Mathf::Euler(0, pose.yawDegrees, 0));
      arms[k]->size = pose.size;
    }
    // Runs once both arms have their new pose and size, so a single step takes in both changes.
    Engine::NavigationSystem::Get()->Step(Bench::RawDetourCrowdHarness::kFrameTime);
  }
  // Tile-cache update calls, each rebuilding at most one tile.
  state.counters["tileUpdatesPerFrame"] =
      static_cast<double>(Engine::NavigationSystem::Get()->navMesh()->revision() - before) /
      static_cast<double>(state.iterations());
}

// A fixed count makes each run cover arm frames 1 to 600, which keeps the per-frame average
// comparable between runs.
BENCHMARK(BM_ObstacleMove)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
