// Baseline for BM_CrowdStep and BM_LevelFrame: the same chase driven by
// Detour calls alone. BM_LevelFrame includes this file to run it in its own
// program, and then brings its own main.
#include <benchmark/benchmark.h>

#include "bench/RawDetourCrowdHarness.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;

void BM_RawDetourCrowd(benchmark::State& state) {
  Bench::RawDetourCrowdHarness harness(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpFrames; ++i) harness.Step();
  for (auto _ : state) {
    harness.Step();
    benchmark::DoNotOptimize(harness.positions().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // How close the fans got: both benchmarks should show the same chase.
  const Engine::Vec3 star = Bench::RawDetourCrowdHarness::StarAt(harness.frame());
  double gap = 0;
  for (const Engine::Vec3& p : harness.positions())
    gap += glm::length(Engine::Vec2(p.x - star.x, p.z - star.z));
  state.counters["meanGap"] = gap / static_cast<double>(harness.positions().size());
}

BENCHMARK(BM_RawDetourCrowd)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

#ifndef BODYGUARD_BENCH_SHARED_MAIN
BENCHMARK_MAIN();
#endif
