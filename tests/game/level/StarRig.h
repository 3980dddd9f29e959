// A star with her car and points built in code, and fans that stand inside
// her trigger volume, for the tests of the level's spine.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Runtime.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/CarController.h"
#include "game/level/StarController.h"

namespace GameTest {

inline Engine::Transform* Point(const char* name, Engine::Vec3 position) {
  auto* o = Engine::SceneObject::Create(name);
  o->transform()->SetPosition(position);
  return o->transform();
}

struct StarRigOptions {
  // Where the car starts and where its exit must end up; by default the
  // car starts past its end point, so it arrives in its first frame.
  Engine::Vec3 carStart{-1, 0, -5};
  Engine::Vec3 carEnd{0, 0, -5};
  float carYaw = -90;  // facing -x
  float carSpeed = 10;
  Engine::Vec3 startingPoint{0, 0, 0};
  Engine::Vec3 finishLine{0, 0, 20};
  Engine::Vec3 finalMark{0, 0, 24};
  float finalMarkYaw = 0;
  float speed = 5;
  bool withAnimator = true;
};

struct StarRig {
  StarController* star = nullptr;
  CarController* car = nullptr;
  Engine::Animator* animator = nullptr;
  Engine::Transform* startingPoint = nullptr;
  Engine::Transform* finishLine = nullptr;
  Engine::Transform* finalMark = nullptr;

  Engine::Vec3 Position() const { return star->transform()->position(); }
};

inline StarRig MakeStarRig(const StarRigOptions& o = {}) {
  StarRig rig;
  auto* carObject = Engine::SceneObject::Create("Car");
  carObject->transform()->SetRotation(Engine::Mathf::Euler(0, o.carYaw, 0));
  auto* exit = Engine::SceneObject::Create("PassengerExit");
  exit->transform()->SetParent(carObject->transform(), false);
  rig.car = carObject->AddComponent<CarController>();
  rig.car->startingIntroPoint = Point("CarStart", o.carStart);
  rig.car->endIntroPoint = Point("CarEnd", o.carEnd);
  rig.car->passengerExit = exit->transform();
  rig.car->speed = o.carSpeed;

  rig.startingPoint = Point("StartingPoint", o.startingPoint);
  rig.finishLine = Point("FinishLine", o.finishLine);
  rig.finalMark = Point("FinalMark", o.finalMark);
  rig.finalMark->SetRotation(Engine::Mathf::Euler(0, o.finalMarkYaw, 0));

  auto* starObject = Engine::SceneObject::Create("Star");
  starObject->transform()->SetPosition(o.carStart);
  auto* volume = starObject->AddComponent<Engine::SphereCollider>();
  volume->isTrigger = true;
  volume->radius = 1;
  if (o.withAnimator) {
    starObject->SetActive(false);
    rig.animator = starObject->AddComponent<Engine::Animator>();
    rig.animator->controller = "animation/Star.controller.json";
    starObject->SetActive(true);
  }
  rig.star = starObject->AddComponent<StarController>();
  rig.star->speed = o.speed;
  rig.star->startingPoint = rig.startingPoint;
  rig.star->finishLine = rig.finishLine;
  rig.star->finishLevelTransform = rig.finalMark;
  rig.star->carController = rig.car;
  rig.star->animator = rig.animator;
  return rig;
}

// A fan with a body of its own, so that it counts as near even while the
// star stands still. With a parent it travels with it.
inline Engine::SceneObject* MakeFan(Engine::Vec3 position, Engine::Transform* parent = nullptr) {
  auto* fan = Engine::SceneObject::Create("Fan");
  if (parent) fan->transform()->SetParent(parent, false);
  fan->transform()->SetPosition(position);
  auto* body = fan->AddComponent<Engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  fan->AddComponent<Engine::BoxCollider>()->size = Engine::Vec3(0.4f);
  fan->AddComponent<CrowdCharacterController>();
  return fan;
}

inline const Engine::Vec3 farAway{500, 0, 500};

// Runs frames until the predicate holds; the game time it took, or a
// negative value when it did not hold within `maxSeconds`.
template <class Pred>
float SecondsUntil(Engine::Runtime& rt, Pred pred, float maxSeconds) {
  const float start = Engine::Time::time;
  while (Engine::Time::time - start < maxSeconds) {
    if (pred()) return Engine::Time::time - start;
    rt.Frame();
  }
  return pred() ? Engine::Time::time - start : -1.0f;
}

inline void RunSeconds(Engine::Runtime& rt, float seconds) {
  const float end = Engine::Time::time + seconds;
  while (Engine::Time::time < end - 1e-4f) rt.Frame();
}

}  // namespace GameTest
