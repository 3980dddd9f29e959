// What a fan's per-frame probes cost in a crowd of N: one ray cast and one
// sphere overlap, including bringing moved transforms into the world first
// (one fan moves between queries, as agents do).
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

namespace {

void BM_PhysicsQuery(benchmark::State& state) {
  Engine::Debug::SetQuiet(true);
  Engine::RuntimeOptions options;
  options.loadBuildList = false;
  Engine::Runtime rt(options);
  // The fixed seed, set before the first random position is drawn, gives the same crowd on each
  // run.
  Engine::Random::InitState(3);
  const int n = static_cast<int>(state.range(0));
  // Visits -1 and 1, one barrier per side. Their inner faces stand at x -6.25 and 6.25, clear of
  // the fans, whose centres stay within 5.5.
  for (int side = -1; side <= 1; side += 2) {
    auto* barrier = Engine::SceneObject::Create("Barrier");
    barrier->layer = 10;
    barrier->transform()->SetPosition({6.5f * static_cast<float>(side), 0.5f, 60});
    barrier->AddComponent<Engine::BoxCollider>()->size = {0.5f, 1, 120};
  }
  std::vector<Engine::SceneObject*> fans;
  for (int i = 0; i < n; ++i) {
    auto* fan = Engine::SceneObject::Create("Fan");
    // The height 0.9 is half the capsule's 1.8.
    fan->transform()->SetPosition(
        {Engine::Random::Range(-5.5f, 5.5f), 0.9f, Engine::Random::Range(1.0f, 119.0f)});
    auto* capsule = fan->AddComponent<Engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    // Kinematic bodies are not pushed by gravity or contacts, so the fans move just where the loop
    // puts them.
    fan->AddComponent<Engine::Rigidbody>()->isKinematic = true;
    fans.push_back(fan);
  }
  // One step before the timed loop keeps the first step's work on the new bodies out of the
  // measurement.
  Engine::PhysicsWorld::Current()->FixedStep(0.02f);
  // The bit must match the barriers' layer number, 10; the ray ignores colliders on other layers.
  const std::uint32_t barriers = 1u << 10;
  int i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    // Takes the fans in turn, so with 100 fans the 251st query moves fan 50.
    Engine::SceneObject* fan = fans[static_cast<std::size_t>(i++ % n)];
    // Copied before the move, so both queries start from the old position, 0.01 behind the fan's
    // new one.
    const Engine::Vec3 p = fan->transform()->position();
    fan->transform()->SetPosition(p + Engine::Vec3(0, 0, 0.01f));
    Engine::RaycastHit hit;
    found += Engine::Physics::Raycast(p + Engine::Vec3(0, 0.2f, 0), Engine::Vec3(1, 0, -1), hit,
                                      100.0f, barriers, Engine::QueryTriggerInteraction::Collide);
    found += Engine::Physics::OverlapSphere(p, 1.5f).size();
  }
  // Uses the summed results, so the compiler can't drop the queries as dead work.
  benchmark::DoNotOptimize(found);
}

// The area fans are strewn over stays 11 by 118, so 100 fans have about 13 square units each and
// 2000 about 0.65. The overlap therefore has more colliders to gather as N grows.
BENCHMARK(BM_PhysicsQuery)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
