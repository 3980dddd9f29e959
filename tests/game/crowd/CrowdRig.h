// Fans built in code on a navigation carpet along +z, a star whose own work
// is switched off (so the tests move her by hand), and the bus's StartLevel.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/CarpetFixture.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/crowd/CrowdBehaviourClimb.h"
#include "game/crowd/CrowdBehaviourDefault.h"
#include "game/crowd/CrowdBehaviourWaiter.h"
#include "game/crowd/CrowdBehaviourZigZag.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/StarController.h"

namespace crowd_test {

using Engine::SceneObject;
using Engine::Vec3;

// Agents stand on the mesh a little above the carpet: compare on the ground plane.
inline void ExpectFlat(Vec3 actual, Vec3 expected, float tol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

enum class Kind { Default, Waiter, ZigZag, Climber };

class CrowdRig : public CarpetFixture {
 protected:
  void SetUp() override {
    CarpetFixture::SetUp();
    starObject = SceneObject::Create("Star");
    star = starObject->AddComponent<StarController>();
    star->SetEnabled(false);
  }

  void BuildMesh() { BuildCarpet(); }

  // The star's own work is off: she stands where she is put.
  void PutStar(Vec3 p) { starObject->transform()->SetPosition(p); }

  // A fan as the templates make it: agent, kinematic root body, capsule, the
  // behaviours (the default one always, first), then the controller.
  CrowdCharacterController* AddFan(
      Vec3 position, Kind kind = Kind::Default, float activationDistance = 100,
      const std::function<void(SceneObject*)>& beforeController = nullptr) {
    SceneObject* fan = SceneObject::Create("Fan");
    fan->transform()->SetPosition(position);
    auto* agent = fan->AddComponent<Engine::NavMeshAgent>();
    agent->speed = 3;
    if (kind == Kind::Waiter || kind == Kind::Climber) agent->SetEnabled(false);
    auto* body = fan->AddComponent<Engine::Rigidbody>();
    body->isKinematic = true;
    auto* capsule = fan->AddComponent<Engine::CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    fan->AddComponent<CrowdBehaviourDefault>();
    switch (kind) {
      case Kind::Waiter: fan->AddComponent<CrowdBehaviourWaiter>()->starDetectionRadius = 5; break;
      case Kind::ZigZag: {
        auto* z = fan->AddComponent<CrowdBehaviourZigZag>();
        z->starDetectionRadius = 5;
        z->deviation = 1;
        break;
      }
      case Kind::Climber: {
        auto* c = fan->AddComponent<CrowdBehaviourClimb>();
        c->speedToCarpet = 1.5f;
        c->detectionRadius = 0.5f;
        break;
      }
      case Kind::Default: break;
    }
    if (beforeController) beforeController(fan);
    auto* controller = fan->AddComponent<CrowdCharacterController>();
    controller->activationDistance = activationDistance;
    return controller;
  }

  static void StartLevel() {
    Korvane::Game::GlobalGameEvents::DispatchEvent(Korvane::Game::GlobalEvent::Game::StartLevel);
  }

  // A barrier box on layer 10 (and optionally its climbable face on layer 9).
  SceneObject* AddBarrier(Vec3 center, Vec3 size, int layer = 10) {
    SceneObject* o = SceneObject::Create(layer == 9 ? "ClimbFace" : "Barrier");
    o->layer = layer;
    o->transform()->SetPosition(center);
    o->AddComponent<Engine::BoxCollider>()->size = size;
    return o;
  }

  SceneObject* starObject = nullptr;
  StarController* star = nullptr;
};

}  // namespace crowd_test
