// A shipped fan of a formation pushed into a fall zone next to the star: one
// throw (its limbs joining the physics only then must not bring a second), and
// from then on neither the star nor the formation counts it.
#include "Z_External/KorvaneFramework/utils/Environment/ColorSettingsComponent.h"
#include "Z_External/KorvaneFramework/utils/Environment/ColorSetupManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneFile.h"
#include "game/crowd/Formation.h"
#include "game/photo/FallCollider.h"
#include "tests/game/crowd/CrowdRig.h"

namespace crowd_test {
namespace {

using Korvane::Environment::ColorSettingsComponent;
using Korvane::Environment::ColorSetup;
using Korvane::Environment::ColorSetupManager;

constexpr float kImpulse = 40;

class FallenFan : public CrowdRig {
 protected:
  void SetUp() override {
    CrowdRig::SetUp();
    ColorSetupManager::Clear();
    gravity = Engine::Physics::gravity;
    // Weightless, so the fan's momentum along the push is what the zone gave it.
    Engine::Physics::gravity = Vec3(0);
    SceneObject* settings = SceneObject::Create("Level");
    settings->SetActive(false);
    settings->AddComponent<ColorSettingsComponent>()->colors = {
        ColorSetup("FanShirts", {Engine::Color(1, 0, 0, 1)}, false)};
    settings->SetActive(true);

    // The star stands in the zone with her trigger volume, so a fan thrown
    // there still lies inside it.
    star->SetEnabled(true);
    PutStar({4, 0, 10});
    auto* volume = starObject->AddComponent<Engine::SphereCollider>();
    volume->isTrigger = true;
    volume->center = {0, 1, 0};
    volume->radius = 1.3f;

    zoneObject = SceneObject::Create("FallZone");
    zoneObject->transform()->SetPosition({4, 1, 10});
    auto* box = zoneObject->AddComponent<Engine::BoxCollider>();
    box->size = {3, 3, 3};
    box->isTrigger = true;
    zone = zoneObject->AddComponent<FallCollider>();
    zone->isRight = false;  // pushes towards +x
    zone->bumpForceMagnitude = kImpulse;

    std::vector<std::string> errors;
    SceneObject* fan = Engine::SceneFile::LoadTemplate("templates/Fan.json", errors);
    ASSERT_NE(fan, nullptr) << (errors.empty() ? "" : errors.front());
    formationObject = SceneObject::Create("Formation");
    formationObject->transform()->SetPosition({0, 0, 10});
    for (float x : {0.0f, -1.5f}) {
      SceneObject* slot = SceneObject::Create("Slot");
      slot->transform()->SetParent(formationObject->transform(), false);
      slot->transform()->SetLocalPosition({x, 0, 0});
    }
    formation = formationObject->AddComponent<Formation>();
    formation->crowdCharacters.emplace_back(fan->GetComponent<CrowdCharacterController>());
    formation->PopulateFormation();
  }

  void TearDown() override {
    CrowdRig::TearDown();
    Engine::Physics::gravity = gravity;
    ColorSetupManager::Clear();
  }

  // Momentum of the fan's bodies along +x, and the throw it stands for: one
  // impulse on every body.
  static float MomentumX(const std::vector<Engine::Rigidbody*>& bodies) {
    float p = 0;
    for (Engine::Rigidbody* b : bodies) p += b->mass * b->velocity().x;
    return p;
  }

  Vec3 gravity{0};
  SceneObject* zoneObject = nullptr;
  FallCollider* zone = nullptr;
  SceneObject* formationObject = nullptr;
  Formation* formation = nullptr;
};

TEST_F(FallenFan, IsThrownOnceAndThenIgnoredByTheStarAndItsFormation) {
  ASSERT_EQ(formation->members.size(), 2u);
  SceneObject* fan = formation->members[0].Get();
  SceneObject* other = formation->members[1].Get();
  auto* otherController = other->GetComponent<CrowdCharacterController>();
  rt->Frames(3);
  ASSERT_TRUE(star->nearCharacters.empty());

  // Pushed into the zone; the level has not started, so the formation sleeps.
  fan->transform()->SetPosition({4, 0, 10});
  rt->Frames(2);
  EXPECT_EQ(fan->GetComponent<CrowdCharacterController>(), nullptr) << "not thrown";
  std::vector<Engine::Rigidbody*> bodies = fan->GetComponentsInChildren<Engine::Rigidbody>();
  ASSERT_GT(bodies.size(), 8u);
  const float throwMomentum = kImpulse * static_cast<float>(bodies.size());
  // The zone also keeps pushing what lies in it, a little every step.
  EXPECT_NEAR(MomentumX(bodies), throwMomentum, 0.1f * throwMomentum);

  // Its limbs, now in the physics, keep entering the zone and lie in the
  // star's volume: no second throw, and the star sees nobody.
  for (int i = 0; i < 10; ++i) {
    rt->Frame();
    EXPECT_TRUE(star->nearCharacters.empty()) << "frame " << i;
  }
  EXPECT_LT(MomentumX(bodies), 1.5f * throwMomentum) << "thrown twice";

  EXPECT_FALSE(formation->crowdCharacters[0]) << "the formation still counts the fallen fan";
  EXPECT_EQ(formation->crowdCharacters[1].Get(), otherController);
  EXPECT_FALSE(otherController->isActive);
  EXPECT_FALSE(otherController->IsRagdoll());
}

}  // namespace
}  // namespace crowd_test
