// One frame of the shipped game as a player sees it: the level frame of
// BM_LevelFrame (the largest shipped level through the game manager, its
// fans and more of the shipped fan template up to N chasing the star, fall
// zones off, the bodyguard steered on finger 0: bench/LevelFrameRig.h), but
// drawn at 540x960 through the level's own camera, which looks down the
// carpet at the crowd. Fans in its view are seen, so their poses are
// composed, and the render pass is built on the CPU every frame; with an
// offscreen GL context it is also drawn, else only batched (draw calls are
// counted from the batches either way). The counters split the frame by service, so that growth
// with N can be traced to one of them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/LevelFrameRig.h"
#include "engine/core/Find.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderStats.h"
#include "game/crowd/CrowdCharacterController.h"

namespace level_frame_seen {

constexpr int kWarmUp = 30;
constexpr int kWidth = 540, kHeight = 960;

using BenchLevels::LevelCamera;

// A context to draw into, opened before the runtime as a game's window is.
struct OffscreenGl {
  std::string missing;  // why there is none
  bool open = Engine::GraphicsDevice::OpenOffscreen(missing);
};

// The level frame with `count` fans, drawn from the first frame of play on.
class SeenLevel {
 public:
  explicit SeenLevel(int count)
      : rig_(count, {.dataDirPrefix = "bodyguard-bench-seen-",
                     .width = kWidth,
                     .height = kHeight,
                     .drawn = true,
                     .touchCentre = Engine::Vec2(kWidth / 2.0f, kHeight / 2.0f)}) {}

  int level() const { return rig_.level; }
  bool gl() const { return gl_.open; }
  const std::string& failure() const { return rig_.failure(); }

  void Frame() {
    rig_.Frame();
    // The GPU's share of the frame is waited for here rather than left to
    // slow down the next one; what the driver queued is timed apart.
    if (gl()) {
      const auto t0 = std::chrono::steady_clock::now();
      Engine::GraphicsDevice::Finish();
      gpuWaitMs +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  double gpuWaitMs = 0;

  int FansLeft() const { return rig_.FansLeft(); }
  // Fans whose feet are inside the main camera's picture.
  int FansInView() const {
    const Engine::Camera* cam = LevelCamera();
    if (!cam) return 0;
    int n = 0;
    for (CrowdCharacterController* fan : Engine::FindObjectsOfType<CrowdCharacterController>()) {
      const Engine::Vec3 v = cam->WorldToViewportPoint(fan->transform()->position());
      if (v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) ++n;
    }
    return n;
  }
  bool Playing() const { return rig_.Playing(); }

 private:
  OffscreenGl gl_;
  BenchLevels::LevelFrameRig rig_;
};

void BM_LevelFrameSeen(benchmark::State& state) {
  Engine::Debug::SetQuiet(true);
  SeenLevel level(static_cast<int>(state.range(0)));
  if (BenchLevels::SkippedForFailure(state, level)) return;
  for (int i = 0; i < kWarmUp; ++i) level.Frame();
  level.gpuWaitMs = 0;
  BenchLevels::FrameSplit split;
  for (auto _ : state) {
    level.Frame();
    split.Add();
  }
  split.Report(state, true);
  state.counters["gpuWaitMs"] = level.gpuWaitMs / static_cast<double>(state.iterations());
  state.counters["gl"] = level.gl() ? 1 : 0;
  state.counters["fansInView"] = level.FansInView();
  state.counters["fansLeft"] = level.FansLeft();
  state.counters["playing"] = level.Playing() ? 1 : 0;
  state.counters["level"] = level.level();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Fewer frames where one frame (and getting the level there) costs more.
BENCHMARK(BM_LevelFrameSeen)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameSeen)->Arg(2000)->Arg(4000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameSeen)->Arg(8000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace level_frame_seen

BENCHMARK_MAIN();
