// One fixed physics step with N capsule bodies (fans standing on the carpet,
// each with a trigger around it), a trigger volume around the star and the
// bodyguard's two arm boxes moving through the crowd every step; and the
// same step with the game's kind of crowd, kinematic fans that move.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr float kStep = 0.02f;

class Counter : public Engine::Component {
 public:
  int stays = 0;
  void OnTriggerStay(Engine::Collider*) override { ++stays; }
};

// `length` of carpet: fixed for the game's crowd, or growing with N to keep
// the density (and so the contacts per fan) constant.
void RunStep(benchmark::State& state, float length) {
  Engine::Debug::SetQuiet(true);
  Engine::RuntimeOptions options;
  options.loadBuildList = false;
  Engine::Runtime rt(options);
  Engine::Random::InitState(7);
  const int n = static_cast<int>(state.range(0));

  auto* ground = Engine::SceneObject::Create("Carpet");
  ground->transform()->SetPosition({0, -0.5f, length * 0.5f});
  ground->AddComponent<Engine::BoxCollider>()->size = {12, 1, length};

  // A jittered grid over the carpet, 16 across, so nobody starts inside anybody.
  constexpr int kAcross = 16;
  const int rows = (n + kAcross - 1) / kAcross;
  const float rowGap = (length - 2.0f) / static_cast<float>(rows);
  for (int i = 0; i < n; ++i) {
    auto* fan = Engine::SceneObject::Create("Fan");
    const float x =
        -5.6f + 0.75f * static_cast<float>(i % kAcross) + Engine::Random::Range(-0.05f, 0.05f);
    const float z =
        1.0f + rowGap * static_cast<float>(i / kAcross) + Engine::Random::Range(-0.05f, 0.05f);
    fan->transform()->SetPosition({x, 0.9f, z});
    auto* capsule = fan->AddComponent<Engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    auto* rb = fan->AddComponent<Engine::Rigidbody>();
    rb->constraints = Engine::RigidbodyConstraints::FreezeRotation;
    auto* sense = Engine::SceneObject::Create("Sense");
    sense->transform()->SetParent(fan->transform(), false);
    auto* sphere = sense->AddComponent<Engine::SphereCollider>();
    sphere->radius = 0.6f;
    sphere->isTrigger = true;
  }

  auto* star = Engine::SceneObject::Create("Star");
  star->transform()->SetPosition({0, 1, 10});
  auto* volume = star->AddComponent<Engine::SphereCollider>();
  volume->radius = 2.0f;
  volume->isTrigger = true;
  star->AddComponent<Engine::Rigidbody>()->isKinematic = true;
  auto* counter = star->AddComponent<Counter>();

  Engine::SceneObject* arms[2];
  for (int k = 0; k < 2; ++k) {
    arms[k] = Engine::SceneObject::Create("Arm");
    arms[k]->AddComponent<Engine::BoxCollider>()->size = {3, 0.3f, 0.3f};
    arms[k]->AddComponent<Engine::Rigidbody>()->isKinematic = true;
  }

  Engine::PhysicsWorld* world = Engine::PhysicsWorld::Current();
  // Let the crowd settle on the carpet first.
  for (int i = 0; i < 25; ++i) world->FixedStep(kStep);
  int step = 0;
  for (auto _ : state) {
    ++step;
    const float z = 10.0f + std::fmod(step * 0.05f, length - 20.0f);
    star->transform()->SetPosition({0, 1, z});
    for (int k = 0; k < 2; ++k)
      arms[k]->transform()->SetPosition(
          {k == 0 ? -1.8f : 1.8f, 1.0f, z + 1.0f + 0.3f * std::sin(step * 0.1f)});
    world->FixedStep(kStep);
  }
  state.counters["stays"] = static_cast<double>(counter->stays) / std::max(step, 1);
}

void BM_PhysicsStep(benchmark::State& state) { RunStep(state, 120.0f); }
void BM_PhysicsStepSameDensity(benchmark::State& state) {
  RunStep(state, 120.0f * static_cast<float>(state.range(0)) / 500.0f);
}

// The game's crowd: kinematic fans that the navigation moves every step,
// packed ever closer on a carpet of fixed size as N grows, with a few loose
// props (dynamic boxes) among them and the star's trigger volume.
void BM_PhysicsStepKinematicCrowd(benchmark::State& state) {
  Engine::Debug::SetQuiet(true);
  Engine::RuntimeOptions options;
  options.loadBuildList = false;
  Engine::Runtime rt(options);
  Engine::Random::InitState(11);
  const int n = static_cast<int>(state.range(0));
  constexpr float kWidth = 24, kLength = 44;
  auto* ground = Engine::SceneObject::Create("Carpet");
  ground->transform()->SetPosition({0, -0.5f, kLength * 0.5f});
  ground->AddComponent<Engine::BoxCollider>()->size = {kWidth, 1, kLength};
  std::vector<Engine::Transform*> fans;
  std::vector<Engine::Vec3> homes;
  for (int i = 0; i < n; ++i) {
    auto* fan = Engine::SceneObject::Create("Fan");
    fan->transform()->SetPosition({Engine::Random::Range(-kWidth * 0.5f, kWidth * 0.5f), 0.9f,
                                   Engine::Random::Range(0.0f, kLength)});
    auto* capsule = fan->AddComponent<Engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    fan->AddComponent<Engine::Rigidbody>()->isKinematic = true;
    fans.push_back(fan->transform());
    homes.push_back(fan->transform()->position());
  }
  for (int i = 0; i < 20; ++i) {
    auto* prop = Engine::SceneObject::Create("Prop");
    prop->transform()->SetPosition(
        {Engine::Random::Range(-10.0f, 10.0f), 0.25f, Engine::Random::Range(2.0f, 42.0f)});
    prop->AddComponent<Engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    prop->AddComponent<Engine::Rigidbody>();
  }
  auto* star = Engine::SceneObject::Create("Star");
  star->transform()->SetPosition({0, 1, kLength * 0.5f});
  auto* volume = star->AddComponent<Engine::SphereCollider>();
  volume->radius = 2.0f;
  volume->isTrigger = true;
  star->AddComponent<Engine::Rigidbody>()->isKinematic = true;
  auto* counter = star->AddComponent<Counter>();
  Engine::PhysicsWorld* world = Engine::PhysicsWorld::Current();
  for (int i = 0; i < 25; ++i) world->FixedStep(kStep);
  int step = 0;
  for (auto _ : state) {
    ++step;
    // Each fan walks round a circle of its own at a fan's pace, so that the
    // crowd keeps its density however long the benchmark runs.
    for (std::size_t i = 0; i < fans.size(); ++i) {
      const float a = 0.06f * static_cast<float>(step) + 0.7f * static_cast<float>(i);
      fans[i]->SetPosition(homes[i] + Engine::Vec3(std::cos(a), 0, std::sin(a)));
    }
    world->FixedStep(kStep);
  }
  state.counters["stays"] = static_cast<double>(counter->stays) / std::max(step, 1);
}

BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepKinematicCrowd)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepSameDensity)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
