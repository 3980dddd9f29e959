// Path searches over area grids with 30 % blocked cells, from one corner to
// the opposite one: the cost of one search.
#include <benchmark/benchmark.h>

#include <vector>

#include "Z_External/KorvaneFramework/map/AreaGrid2D.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

Korvane::Path::AreaGrid2D MakeGrid(int size) {
  Korvane::Path::AreaGrid2D grid({size, size}, {0, 0}, 1.0f);
  // The fixed seed, set before the first cell is drawn, gives the same blocked cells for the same
  // size on each run.
  Engine::Random::InitState(42);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The 2 by 2 blocks at the start and the goal stay open, so neither end is blocked or walled
      // in at once. Nothing here guarantees a way between them; the "found" counter reports that.
      const bool corner = (x < 2 && y < 2) || (x >= size - 2 && y >= size - 2);
      if (!corner && Engine::Random::Range(0, 100) < 30) grid.SetPointReachable({x, y}, false);
    }
  return grid;
}

void BM_AreaPath(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const auto grid = MakeGrid(size);
  std::vector<Engine::Vec2> path;
  std::size_t found = 0;
  for (auto _ : state) {
    // Emptied first, so the check below judges this search and not a path left by the last one.
    path.clear();
    found += grid.ConstructPath({0, 0}, {size - 1, size - 1}, path) && !path.empty();
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["pathLength"] = static_cast<double>(path.size());
  state.counters["found"] = static_cast<double>(found > 0);
}

BENCHMARK(BM_AreaPath)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
