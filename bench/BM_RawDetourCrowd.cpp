// Baseline for BM_CrowdStep: the same chase driven by Detour calls alone.
#include <benchmark/benchmark.h>

#include "engine/navigation/RawDetourCrowdHarness.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;

void BM_RawDetourCrowd(benchmark::State& state) {
  Engine::RawDetourCrowdHarness harness(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpFrames; ++i) harness.Step();
  for (auto _ : state) {
    harness.Step();
    benchmark::DoNotOptimize(harness.positions().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_RawDetourCrowd)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
