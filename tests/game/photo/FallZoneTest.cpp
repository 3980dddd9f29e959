/*
 * Tests the fall zone with small hand-built objects, so that the pushes can be checked as numbers.
 * A fan that enters loses its controller and root body and its limb gets a single impulse, while a
 * loose limp body part is pushed for as long as it stays inside. The fixture builds the zone at
 * the origin, and AddFan builds a fan and stores its limb for the test to measure.
 */
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/character/RiggedBodyPart.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Runtime.h"
#include "game/crowd/CrowdBehaviourDefault.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/photo/FallCollider.h"

namespace {

using Engine::SceneObject;
using Engine::Vec3;

class FallZone : public ::testing::Test {
 protected:
  void SetUp() override {
    zoneObject = SceneObject::Create("FallZone");
    // The zone reaches from -2 to 2 on each axis; the positions used in the tests rely on that.
    zoneObject->AddComponent<Engine::BoxCollider>()->size = {4, 4, 4};
    zoneObject->GetComponent<Engine::BoxCollider>()->isTrigger = true;
    zone = zoneObject->AddComponent<FallCollider>();
    zone->bumpForceMagnitude = 5;
  }

  // A fan as the templates build it: a kinematic root body with its own
  // colliders and a free limb above the zone, so only the throw moves the limb.
  CrowdCharacterController* AddFan(Vec3 position, int rootColliders) {
    // Each call replaces the limb pointer, so limb belongs to the fan added last.
    SceneObject* fan = SceneObject::Create("Fan");
    fan->transform()->SetPosition(position);
    fan->AddComponent<Engine::Rigidbody>()->isKinematic = true;
    for (int i = 0; i < rootColliders; ++i)
      fan->AddComponent<Engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    limb = SceneObject::Create("Limb");
    limb->transform()->SetParent(fan->transform(), false);
    // With the fan at the origin the limb's lowest point is 3 - 0.2 = 2.8, above the zone's top at
    // 2. The limb itself therefore never touches the zone.
    limb->transform()->SetLocalPosition({0, 3, 0});
    auto* limbBody = limb->AddComponent<Engine::Rigidbody>();
    limbBody->useGravity = false;
    limb->AddComponent<Engine::SphereCollider>()->radius = 0.2f;
    fan->AddComponent<CrowdBehaviourDefault>();
    return fan->AddComponent<CrowdCharacterController>();
  }

  Engine::Runtime rt;
  SceneObject* zoneObject = nullptr;
  FallCollider* zone = nullptr;
  SceneObject* limb = nullptr;
};

TEST_F(FallZone, PushDirectionFollowsIsRight) {
  EXPECT_EQ(zone->PushDirection(), Vec3(-1, 0, 0));
  zone->isRight = false;
  EXPECT_EQ(zone->PushDirection(), Vec3(1, 0, 0));
  // A quarter turn about y carries the local +x axis to world -z, so the push direction turns with
  // the zone.
  zoneObject->transform()->SetRotation(Engine::Mathf::Euler({0, 90, 0}));
  const Vec3 d = zone->PushDirection();
  EXPECT_NEAR(d.x, 0, 1e-5f);
  EXPECT_NEAR(d.z, -1, 1e-5f);
}

TEST_F(FallZone, AFanEnteringWithSeveralCollidersIsThrownOnce) {
  // Two root colliders can report two entries for the same fan. A second throw would bring the
  // limb to -10 instead of -5.
  for (int colliders : {1, 2}) {
    SCOPED_TRACE(colliders);
    CrowdCharacterController* fan = AddFan({0, 0, 10}, colliders);
    SceneObject* fanObject = fan->sceneObject();
    auto* limbBody = limb->GetComponent<Engine::Rigidbody>();
    rt.Frames(2);
    fanObject->transform()->SetPosition({0, 0, 0});
    rt.Frames(3);

    EXPECT_EQ(fanObject->GetComponent<CrowdCharacterController>(), nullptr);
    EXPECT_EQ(fanObject->GetComponent<Engine::Rigidbody>(), nullptr);
    // One impulse of 5 on a body of mass 1.
    EXPECT_NEAR(limbBody->velocity().x, -5, 0.05f);
    EXPECT_NEAR(limbBody->velocity().z, 0, 0.05f);
    // Removes the fan at once, together with its limb, so that the next round starts with an empty
    // zone.
    Engine::DestroyImmediate(fanObject);
    rt.Frame();
  }
}

TEST_F(FallZone, AFanOutsideTheZoneIsLeftAlone) {
  // At z = 10 the fan is far beyond the zone's edge at z = 2.
  CrowdCharacterController* fan = AddFan({0, 0, 10}, 1);
  rt.Frames(5);
  EXPECT_NE(fan->sceneObject()->GetComponent<CrowdCharacterController>(), nullptr);
  EXPECT_EQ(limb->GetComponent<Engine::Rigidbody>()->velocity(), Vec3(0));
}

// The first two flags describe the part and pushed is the expected result. A part that is not
// rigged ignores limp, since there is no rig to switch.
struct BodyPartCase {
  const char* name;
  bool rigged;
  bool limp;
  bool pushed;
};

class FallZoneBodyPart : public FallZone, public ::testing::WithParamInterface<BodyPartCase> {};

TEST_P(FallZoneBodyPart, OnlyLimpRiggedPartsKeepSliding) {
  const BodyPartCase& c = GetParam();
  SceneObject* part = SceneObject::Create("Part");
  part->transform()->SetPosition({0, 0, 0});
  auto* body = part->AddComponent<Engine::Rigidbody>();
  body->useGravity = false;
  part->AddComponent<Engine::SphereCollider>()->radius = 0.2f;
  Korvane::Character::RiggedBodyPart* rigged = nullptr;
  if (c.rigged) rigged = part->AddComponent<Korvane::Character::RiggedBodyPart>();
  rt.Frame();  // the body part's Start makes it animated (kinematic)
  if (rigged && c.limp) rigged->SetIsRagdoll(true, false);
  // Only the animated case becomes kinematic. The limp and the unrigged part are both free to
  // move, so the difference between them comes from the rig alone.
  body->isKinematic = c.rigged && !c.limp;

  float previousSpeed = 0;
  for (int step = 0; step < 3; ++step) {
    rt.Frames(3);
    // The zone pushes towards -x by default, so the sign is turned to make a push count as
    // positive speed.
    const float speed = -body->velocity().x;
    if (c.pushed) {
      // The speed has to grow in each of the three steps. A single impulse on entry would pass the
      // first step and fail the second.
      EXPECT_GT(speed, previousSpeed + 0.01f) << "step " << step;
    } else {
      EXPECT_NEAR(speed, 0, 1e-4f);
      EXPECT_NEAR(part->transform()->position().x, 0, 1e-4f);
    }
    previousSpeed = speed;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FallZoneBodyPart,
                         ::testing::Values(BodyPartCase{"limp", true, true, true},
                                           BodyPartCase{"animated", true, false, false},
                                           BodyPartCase{"notRigged", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
