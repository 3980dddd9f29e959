// A dynamic body at rest finds no pairs itself: whatever static or kinematic
// object comes to it has to be paired with it by the broadphase. These cases
// cover each way such an object arrives, amid a crowd of kinematic bodies
// that must never pair with each other.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Engine;
using PhysicsTest::Recorder;

namespace {

constexpr float kCrowdStep = 0.02f;

void StepFrames(Runtime& rt, int frames) {
  for (int i = 0; i < frames; ++i) rt.Frame(kCrowdStep);
}

// A square of kinematic capsules, shoulder to shoulder, as the fans stand.
std::vector<SceneObject*> Crowd(Vec3 corner, int across) {
  std::vector<SceneObject*> fans;
  for (int i = 0; i < across * across; ++i) {
    auto* fan = SceneObject::Create("Fan");
    fan->transform()->SetPosition(corner +
                                  Vec3(0.5f * float(i % across), 0.9f, 0.5f * float(i / across)));
    auto* c = fan->AddComponent<CapsuleCollider>();
    c->radius = 0.3f;
    c->height = 1.8f;
    fan->AddComponent<Rigidbody>()->isKinematic = true;
    fans.push_back(fan);
  }
  return fans;
}

// A ball floating at rest, so that its box stays where it is.
Rigidbody* RestingBall(Vec3 at) {
  auto* rb = PhysicsTest::Sphere("Ball", at, 0.5f)->AddComponent<Rigidbody>();
  rb->useGravity = false;
  return rb;
}

struct Arrival {
  std::string name;
  // Called once a frame from the first; returns the object that comes.
  std::function<SceneObject*(int frame, SceneObject* made)> step;
};

TEST(CrowdPairs, WhateverReachesARestingBodyMeetsIt) {
  const Vec3 ball(0, 1, 0);
  const auto kinematic = [](Vec3 at) {
    auto* o = PhysicsTest::Box("Comer", at, Vec3(1));
    o->AddComponent<Rigidbody>()->isKinematic = true;
    return o;
  };
  const std::vector<Arrival> cases = {
      {"a kinematic body walking in",
       [&](int frame, SceneObject* made) {
         if (!made) made = kinematic(Vec3(-3, 1, 0));
         made->transform()->SetPosition(Vec3(-3 + 0.05f * float(frame), 1, 0));
         return made;
       }},
      {"a kinematic body jumping in",
       [&](int frame, SceneObject* made) {
         if (!made) made = kinematic(Vec3(-6, 1, 0));
         if (frame == 10) made->transform()->SetPosition(Vec3(-0.8f, 1, 0));
         if (frame > 10)
           made->transform()->SetPosition(Vec3(-0.8f + 0.05f * float(frame - 10), 1, 0));
         return made;
       }},
      {"a kinematic body appearing on it",
       [&](int frame, SceneObject* made) {
         if (frame == 10) made = kinematic(Vec3(-0.8f, 1, 0));
         if (made && frame > 10)
           made->transform()->SetPosition(Vec3(-0.8f + 0.05f * float(frame - 10), 1, 0));
         return made;
       }},
      {"a static collider moved in",
       [&](int frame, SceneObject* made) {
         if (!made) made = PhysicsTest::Box("Comer", Vec3(-3, 1, 0), Vec3(1));
         made->transform()->SetPosition(Vec3(-3 + 0.05f * float(frame), 1, 0));
         return made;
       }},
  };
  for (const Arrival& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    Crowd(Vec3(-4, 0, 2), 8);
    Rigidbody* rb = RestingBall(ball);
    auto* log = rb->sceneObject()->AddComponent<Recorder>();
    StepFrames(rt, 10);  // the ball's box settles into Bullet's set of unmoved boxes
    SceneObject* comer = nullptr;
    for (int frame = 0; frame < 80; ++frame) {
      comer = c.step(frame, comer);
      rt.Frame(kCrowdStep);
    }
    EXPECT_EQ(log->Count("collision Comer"), 1);
    EXPECT_GT(rb->transform()->position().x, ball.x + 0.3f) << "the ball is pushed along +x";
  }
}

TEST(CrowdPairs, ABodyDroppedOnTheCrowdStandsOnIt) {
  Runtime rt;
  Crowd(Vec3(-2, 0, -2), 9);
  auto* rb = PhysicsTest::Sphere("Ball", Vec3(0.05f, 3, 0.05f), 0.3f)->AddComponent<Rigidbody>();
  auto* log = rb->sceneObject()->AddComponent<Recorder>();
  StepFrames(rt, 60);
  EXPECT_GT(rb->transform()->position().y, 1.8f) << "it rests on the fans' heads";
  EXPECT_GE(log->Count("collision Fan"), 1);
}

TEST(CrowdPairs, ACrowdWalkingThroughPushesEveryBodyInItsWay) {
  Runtime rt;
  std::vector<SceneObject*> fans = Crowd(Vec3(-8, 0, -1), 5);
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < 3; ++i) balls.push_back(RestingBall(Vec3(0, 1, -0.5f + 0.75f * float(i))));
  StepFrames(rt, 10);
  for (int frame = 1; frame <= 120; ++frame) {
    for (SceneObject* fan : fans)
      fan->transform()->SetPosition(fan->transform()->position() + Vec3(0.1f, 0, 0));
    rt.Frame(kCrowdStep);
  }
  for (Rigidbody* rb : balls) EXPECT_GT(rb->transform()->position().x, 1.0f);
}

}  // namespace
