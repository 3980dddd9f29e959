// The animation system's frame with N fans of the shipped fan template in
// view of a camera placed as the level camera stands (behind and above the
// star, looking down the carpet), so that every fan in view composes a pose.
// Each frame first hands every fan its speed, as the chase does, so fans run,
// walk and stand at different clip times. BM_AnimateSeenExact switches the
// crowd shortcuts (update rates by distance, shared poses) off: the
// animation cost before them. BM_AnimateUnseen turns the camera round: what
// a crowd costs that nobody sees (state machines only).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"

namespace animate_seen {

constexpr int kWarmUp = 90;
constexpr float kFrameTime = 1.0f / 60;

class SeenCrowd {
 public:
  SeenCrowd(int count, bool inView) {
    Engine::RuntimeOptions o;
    o.render = true;  // what is drawn can be seen; no GL context is needed for that
    o.width = 540;
    o.height = 960;
    o.loadBuildList = false;
    rt_ = std::make_unique<Engine::Runtime>(o);
    auto* cam = Engine::SceneObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 7, -9});
    cam->transform()->SetEulerAngles({30, inView ? 0.0f : 180.0f, 0});
    auto* c = cam->AddComponent<Engine::Camera>();
    c->farClipPlane = 150;
    std::vector<std::string> errors;
    Engine::SceneObject* fan = Engine::SceneFile::LoadTemplate("templates/Fan.json", errors);
    if (!fan) {
      failure_ = "templates/Fan.json did not load";
      return;
    }
    // Rows across the view, as wide as the view is at each row, from just
    // in front of the camera's feet outwards.
    float z = -2;
    while (static_cast<int>(animators_.size()) < count) {
      const float half = 0.3f * (z + 9);
      for (float x = -half; x <= half && static_cast<int>(animators_.size()) < count; x += 0.8f) {
        Engine::SceneObject* f =
            Engine::Instantiate(fan, Engine::Vec3(x, 0, z), Engine::Quat(1, 0, 0, 0));
        animators_.push_back(f->GetComponent<Engine::Animator>());
      }
      z += 0.8f;
    }
    // Only the animation pass runs: the fans' own scripts never start.
    system_ = rt_->GetSystem<Engine::AnimationSystem>();
    if (!system_) failure_ = "no animation system";
  }

  const std::string& failure() const { return failure_; }

  // What the animators go through in one frame: their speeds, then the
  // animation system's pass.
  void Frame() {
    time_ += kFrameTime;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
      const float phase = static_cast<float>(i) * 0.37f;
      animators_[i]->SetFloat("Speed", 1.6f + 1.7f * std::sin(0.6f * time_ + phase));
    }
    system_->AfterUpdate(kFrameTime);
  }

  Engine::AnimationSystem* system() const { return system_; }

 private:
  std::unique_ptr<Engine::Runtime> rt_;
  std::vector<Engine::Animator*> animators_;
  Engine::AnimationSystem* system_ = nullptr;
  std::string failure_;
  float time_ = 0;
};

void Run(benchmark::State& state, bool shortcuts, bool inView = true) {
  Engine::Debug::SetQuiet(true);
  SeenCrowd crowd(static_cast<int>(state.range(0)), inView);
  if (!crowd.failure().empty()) {
    static std::string message;
    message = crowd.failure();
    state.SkipWithError(message.c_str());
    return;
  }
  Engine::AnimationSystem::crowdShortcuts = shortcuts;
  for (int i = 0; i < kWarmUp; ++i) crowd.Frame();
  double seen = 0, composed = 0, shared = 0;
  for (auto _ : state) {
    crowd.Frame();
    seen += crowd.system()->lastSeen();
    composed += crowd.system()->lastComposed();
    shared += crowd.system()->lastShared();
  }
  Engine::AnimationSystem::crowdShortcuts = true;
  const double frames = static_cast<double>(state.iterations());
  state.counters["seen"] = seen / frames;
  state.counters["composed"] = composed / frames;
  state.counters["shared"] = shared / frames;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AnimateSeen(benchmark::State& state) { Run(state, true); }
void BM_AnimateSeenExact(benchmark::State& state) { Run(state, false); }
void BM_AnimateUnseen(benchmark::State& state) { Run(state, true, false); }

BENCHMARK(BM_AnimateSeen)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimateSeenExact)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimateUnseen)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace animate_seen

BENCHMARK_MAIN();
