// A bodyguard built in code for the tests: a body collider, two arm blockers
// with hand ends, hand bones and hand graphics, one bicep per arm, sweat
// drops, a stick driven by hand and a star whose own work is switched off.
#pragma once

#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/input/TwoAxisAnalog.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/bodyguard/BodyguardBicep.h"
#include "game/bodyguard/SweatUI.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/StarController.h"

namespace bodyguard_test {

using Engine::SceneObject;
using Engine::Vec3;

// The position is relative to the parent: an arm at (-1.2, 1.2, 0) under the body at (0, 0, 5)
// ends up at (-1.2, 1.2, 5) in the world.
inline SceneObject* Child(SceneObject* parent, const std::string& name, Vec3 local) {
  SceneObject* o = SceneObject::Create(name);
  o->transform()->SetParent(parent->transform(), false);
  o->transform()->SetLocalPosition(local);
  return o;
}

// Compares axis by axis without stopping the test. A failure is reported at these lines, so loops
// over cases name theirs with SCOPED_TRACE.
inline void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// SetUp builds and wires the parts but runs no frame, so a test can still change fields or remove
// parts before its first rt.Frame().
class BodyguardRig : public ::testing::Test {
 protected:
  // Left hand end at (-2.2, 1.2, 0): arm length sqrt(2.2² + 1.2²); the left
  // hand graphic straight to the side makes the push sector ±90°.
  void SetUp() override {
    star = SceneObject::Create("Star");
    starController = star->AddComponent<StarController>();
    starController->SetEnabled(false);

    stickObject = SceneObject::Create("Stick");
    stick = stickObject->AddComponent<Korvane::Touch::Analog::TwoAxisAnalog>();
    stick->SetEnabled(false);  // driven by hand below

    body = SceneObject::Create("Bodyguard");
    // Five units ahead of the star at the origin, inside the rectangle the movement tests expect
    // (x from -5 to 5, up to 20 ahead of her), so he stays here while the stick is idle.
    body->transform()->SetPosition({0, 0, 5});
    auto* bodyBox = body->AddComponent<Engine::BoxCollider>();
    bodyBox->center = {0, 0.9f, 0};
    bodyBox->size = {0.6f, 1.8f, 0.4f};
    animator = body->AddComponent<Engine::Animator>();
    animator->controller = "animation/Bodyguard.controller.json";

    leftArm = MakeArm("LeftArm", -1);
    rightArm = MakeArm("RightArm", 1);
    // The bones start away from the hand ends; a frame pins them to x = -2.2 and 2.2 and leaves
    // their height at 1.0.
    leftHandBone = Child(body, "LeftHandBone", {-0.4f, 1.0f, 0});
    rightHandBone = Child(body, "RightHandBone", {0.4f, 1.0f, 0});
    leftHand = Child(body, "LeftHand", {-2, 1.2f, 0});
    rightHand = Child(body, "RightHand", {2, 1.2f, 0});

    leftBicep = MakeBicep("LeftBicep", leftArm, BodyguardBicep::left);
    rightBicep = MakeBicep("RightBicep", rightArm, BodyguardBicep::right);

    SceneObject* sweat = Child(body, "Sweat", {0, 2.2f, 0});
    sweatUI = sweat->AddComponent<SweatUI>();
    sweatUI->sweatThreshold = 1;
    for (int i = 0; i < 3; ++i)
      sweatUI->sweatSprites.emplace_back(Child(sweat, "Drop" + std::to_string(i), {0, 0, 0}));

    bg = body->AddComponent<BodyGuardController>();
    bg->twoAxisAnalog = stick;
    bg->followingCharacter = star->transform();
    bg->leftArmCollider = leftArm;
    bg->rightArmCollider = rightArm;
    bg->leftHandBone = leftHandBone->transform();
    bg->rightHandBone = rightHandBone->transform();
    bg->leftHand = leftHand;
    bg->rightHand = rightHand;
    bg->leftBicep = leftBicep;
    bg->rightBicep = rightBicep;
    bg->forearmLeft = leftArm->transform();
    bg->forearmRight = rightArm->transform();
    // With one bicep added per arm, a strain of 5 is half of this power and takes the graphic
    // halfway to its largest scale: x = 1 + (2 - 1) * 0.5 = 1.5 and z = 1 + (3 - 1) * 0.5 = 2.
    bg->powerPerBicep = 10;
    bg->timePerBicep = 0.1f;
    bg->maxScaleX = 2;
    bg->maxScaleZ = 3;
    bg->powerUpAnimationCurve.keys = {{0, 0}, {1, 1}};
  }

  // The side is -1 or 1 and mirrors positions only, so both arms share the same right direction.
  // The box reaches from 0.2 to 2.2 beside the body's middle, which puts the hand end on its outer
  // face.
  SceneObject* MakeArm(const std::string& name, float side) {
    SceneObject* arm = Child(body, name, {side * 1.2f, 1.2f, 0});
    auto* box = arm->AddComponent<Engine::BoxCollider>();
    box->size = {2, 0.2f, 0.2f};
    arm->AddComponent<Engine::NavMeshObstacle>()->size = {2, 0.2f, 0.2f};
    // This has to stay the arm's first child, because the tests find the hand end with
    // GetChild(0).
    Child(arm, name + "End", {side * 1.0f, 0, 0});
    return arm;
  }

  // The bicep sits 0.6 towards the body from the arm's centre, with its anchor and hand 0.4
  // outwards from it: on the left at x = -0.6 and -1.0 from the body's middle.
  SceneObject* MakeBicep(const std::string& name, SceneObject* arm, BodyguardBicep::e_side side) {
    const float s = side == BodyguardBicep::left ? -1.0f : 1.0f;
    SceneObject* bicep = Child(arm, name, {-s * 0.6f, 0, 0});
    SceneObject* graphic = Child(bicep, "Graphic", {0, 0, 0});
    // The right graphic is mirrored by a negative x, so its scale at rest is (-1, 1, 1).
    graphic->transform()->SetLocalScale({side == BodyguardBicep::left ? 1.0f : -1.0f, 1, 1});
    auto* renderer = graphic->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(Engine::Material::Create("Standard"));
    SceneObject* anchor = Child(bicep, "Anchor", {s * 0.4f, 0, 0});
    SceneObject* hand = Child(bicep, "Hand", {s * 0.4f, 0, 0});
    SceneObject* pop = Child(bicep, "Pop", {0, 0, 0});
    // The strain tests count bursts by this tag; the template itself is inactive and stays out of
    // the count.
    pop->tag = "Pop";
    pop->SetActive(false);
    auto* b = bicep->AddComponent<BodyguardBicep>();
    b->side = side;
    b->bicepAnchor = anchor->transform();
    b->bicepGraphic = graphic;
    b->bicepMeshRender = renderer;
    b->hand = hand;
    b->armPopParticles = pop;
    b->strainColor = Engine::Color::Red();
    return bicep;
  }

  // Finger on the stick at a value in [-1, 1] per axis.
  void Hold(float x, float z) {
    // Maps -1, 0 and 1 to 0, 0.5 and 1. The stick component is disabled, so the finger stays down
    // over later frames until Release.
    stick->isInterracting = true;
    stick->currentStickPosition = {(x + 1) * 0.5f, (z + 1) * 0.5f};
  }
  void Release() { stick->isInterracting = false; }

  SceneObject* AddFan(Vec3 position, float resistance = 1) {
    SceneObject* fan = SceneObject::Create("Fan");
    fan->transform()->SetPosition(position);
    fan->AddComponent<Engine::SphereCollider>()->radius = 0.3f;
    fan->AddComponent<CrowdCharacterController>()->pushingResistance = resistance;
    return fan;
  }

  // New biceps go to the end of the list, so the last is the outermost. Gives null while the list
  // is empty or its last object is gone.
  BodyguardBicep* Outer(bool left) {
    auto& list = left ? bg->leftBiceps : bg->rightBiceps;
    return list.empty() || !list.back() ? nullptr : list.back()->GetComponent<BodyguardBicep>();
  }
  // Needs a bicep on that side, as a null from Outer is not checked here.
  Vec3 GraphicScale(bool left) { return Outer(left)->bicepGraphic->transform()->localScale(); }

  // Declared first, so it outlives the plain pointers below, which own nothing.
  Engine::Runtime rt;
  SceneObject* star = nullptr;
  StarController* starController = nullptr;
  SceneObject* stickObject = nullptr;
  Korvane::Touch::Analog::TwoAxisAnalog* stick = nullptr;
  SceneObject* body = nullptr;
  Engine::Animator* animator = nullptr;
  SceneObject* leftArm = nullptr;
  SceneObject* rightArm = nullptr;
  SceneObject* leftHandBone = nullptr;
  SceneObject* rightHandBone = nullptr;
  SceneObject* leftHand = nullptr;
  SceneObject* rightHand = nullptr;
  SceneObject* leftBicep = nullptr;
  SceneObject* rightBicep = nullptr;
  SweatUI* sweatUI = nullptr;
  BodyGuardController* bg = nullptr;
};

}  // namespace bodyguard_test
