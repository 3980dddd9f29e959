// The framework utilities on their hot paths: a dispatcher pass over actions
// queued by worker threads, weighted picks, polyline curve sampling, and the
// oldest-first queue that keeps waiting routines (it inserts at the front).
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "Z_External/KorvaneFramework/utils/Curve.h"
#include "Z_External/KorvaneFramework/utils/MainThreadDispatcher.h"
#include "Z_External/KorvaneFramework/utils/Stack.h"
#include "Z_External/KorvaneFramework/utils/WeightedRandom.h"
#include "engine/core/Random.h"

namespace {

// Exposes one pass of the queue without a running frame.
class BenchDispatcher : public Korvane::Utils::MainThreadDispatcher {
 public:
  static void Pass() { ExecuteQueue(); }
};

void BM_DispatcherPassFromWorkers(benchmark::State& state) {
  const int perThread = static_cast<int>(state.range(0));
  constexpr int kThreads = 4;
  // A plain long is enough: the workers only queue the increments, which run in Pass on this
  // thread after the workers have been joined.
  long counter = 0;
  for (auto _ : state) {
    // Threads are started and joined inside the timed loop, so the result covers their start-up
    // and the queueing as well as the pass.
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
      workers.emplace_back([&counter, perThread] {
        for (int i = 0; i < perThread; ++i)
          Korvane::Utils::MainThreadDispatcher::EnqueueAction([&counter] { ++counter; });
      });
    // Joining first means the pass has the complete batch waiting: 4 threads with 256 actions each
    // make 1024.
    for (auto& w : workers) w.join();
    BenchDispatcher::Pass();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * kThreads * perThread);
}
// Wall time is used because the default CPU time is that of the main thread and would leave out
// the workers.
BENCHMARK(BM_DispatcherPassFromWorkers)->Arg(256)->Arg(4096)->UseRealTime();

void BM_WeightedPick(benchmark::State& state) {
  Korvane::Utils::WeightedRandom<int> picker;
  // Weights repeat from 1 to 7, so 8 items weigh 1 to 7 and then 1 again, 29 in all.
  for (int i = 0; i < state.range(0); ++i) picker.AddItem(i, 1 + i % 7);
  Engine::Random::InitState(7);
  for (auto _ : state) benchmark::DoNotOptimize(picker.RetrieveWithRand());
}
BENCHMARK(BM_WeightedPick)->Arg(8)->Arg(64);

void BM_CurveSample(benchmark::State& state) {
  Korvane::Utils::Curve curve;
  // A zigzag of six points: x goes from 0 to 5 while y alternates between 0 and 3.
  for (int i = 0; i < 6; ++i) curve.AddPoint(Engine::Vec3(i, (i % 2) * 3.0f, 0));
  curve.SetPointCount(static_cast<int>(state.range(0)));
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.GetPositionComputed(t));
    // Moves the sample through the whole curve in about a thousand steps, then starts again at 0.
    t = t >= 1 ? 0 : t + 0.001f;
  }
}
BENCHMARK(BM_CurveSample)->Arg(20)->Arg(200);

void BM_OldestFirstQueueFillAndDrain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // A new queue for each iteration, so the cost of growing from empty is timed too.
    Korvane::Utils::Stack<int> q;
    for (int i = 0; i < n; ++i) q.Enqueue(i);
    while (q.CurrentSize() > 0) benchmark::DoNotOptimize(q.Dequeue());
  }
  // One item stands for one enqueue together with its dequeue.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OldestFirstQueueFillAndDrain)->Arg(16)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
