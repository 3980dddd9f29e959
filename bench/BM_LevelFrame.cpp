// One headless frame of the shipped game: the main scene and the largest
// shipped level, played through the game manager, with its own fans and more
// of the shipped fan template up to N, all chasing the star (its fall zones
// off, so that all N stay fans), and the bodyguard steered through touches on
// finger 0, as a player would (bench/LevelFrameRig.h). Built together with
// the raw Detour crowd step so that both run, at the same N, in one program.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/LevelFrameRig.h"
#include "engine/core/Find.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"

#define BODYGUARD_BENCH_SHARED_MAIN
#include "BM_RawDetourCrowd.cpp"

namespace level_frame {

constexpr int kWarmUp = 60;
constexpr int kMeasured = 300;

void BM_LevelFrame(benchmark::State& state) {
  Engine::Debug::SetQuiet(true);
  BenchLevels::LevelFrameRig level(static_cast<int>(state.range(0)),
                                   {.dataDirPrefix = "bodyguard-bench-"});
  if (BenchLevels::SkippedForFailure(state, level)) return;
  for (int i = 0; i < kWarmUp; ++i) level.Frame();
  double crowdSeconds = 0;
  BenchLevels::FrameSplit split;
  for (auto _ : state) {
    level.Frame();
    if (auto* nav = Engine::NavigationSystem::Get()) crowdSeconds += nav->lastCrowdUpdateSeconds();
    split.Add();
  }
  split.Report(state, false);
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
