// The music's cost on the audio thread: one device block (1024 frames at
// 44.1 kHz, 23 ms of sound) of each shipped loop, rendered at a point that
// moves through the loop. "realtime" is the share of one core that playing
// the loop takes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/audio/SynthScore.h"
#include "engine/scene/Assets.h"

namespace {

void BM_MusicRender(benchmark::State& state, const char* path) {
  std::string error;
  auto text = Engine::Assets::ReadText(path, &error);
  auto score = text ? Engine::SynthScore::Parse(path, *text, error) : nullptr;
  if (!score) {
    state.SkipWithError(error.c_str());
    return;
  }
  constexpr int kRate = 44100, kBlock = 1024;
  const auto length = static_cast<std::int64_t>(score->length() * kRate);
  std::vector<float> out(kBlock * 2);
  std::int64_t at = 0;
  for (auto _ : state) {
    score->Render(at, out.data(), kBlock, kRate);
    benchmark::DoNotOptimize(out.data());
    at = (at + 7 * kBlock) % (length - kBlock);
  }
  state.counters["realtime"] = benchmark::Counter(
      static_cast<double>(kBlock) / kRate,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_MusicRender, menu, "music/menu.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MusicRender, level, "music/level.json")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
