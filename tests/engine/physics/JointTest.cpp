/*
 * Checks that a CharacterJoint keeps a body's anchor point in place, whether it is tied to another
 * body or to the world. MakeLimb supplies the two-capsule limb for several tests, with the upper
 * part either fixed as a kinematic body or free to fall. The tests then step the Runtime and
 * compare positions with the limb's geometry: centres 1 apart and the joint halfway between them.
 * Other cases cover a missing Rigidbody, copies made from a template and the loss of the connected
 * body.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

using namespace Engine;

namespace {

struct Limb {
  Rigidbody* upper;
  Rigidbody* lower;
};

// Two capsules end to end along -y, the lower one jointed to the upper one at
// their meeting point.
Limb MakeLimb(bool upperKinematic) {
  auto* upper = SceneObject::Create("Upper");
  upper->transform()->SetPosition(Vec3(0, 10, 0));
  auto* cu = upper->AddComponent<CapsuleCollider>();
  cu->radius = 0.2f;
  cu->height = 1.0f;
  auto* ru = upper->AddComponent<Rigidbody>();
  ru->isKinematic = upperKinematic;
  auto* lower = SceneObject::Create("Lower");
  lower->transform()->SetPosition(Vec3(0, 9, 0));
  auto* cl = lower->AddComponent<CapsuleCollider>();
  cl->radius = 0.2f;
  cl->height = 1.0f;
  auto* rl = lower->AddComponent<Rigidbody>();
  auto* joint = lower->AddComponent<CharacterJoint>();
  joint->connectedBody = ru;
  // The anchor is in the lower capsule's own space: 9 + 0.5 puts it at y = 9.5, the bottom tip of
  // the upper capsule, whose centre is at 10.
  joint->anchor = Vec3(0, 0.5f, 0);
  joint->axis = Vec3(0, 1, 0);
  joint->swingAxis = Vec3(1, 0, 0);
  return {ru, rl};
}

TEST(CharacterJoint, HoldsAFallingLimbToItsAnchor) {
  Runtime rt;
  Limb limb = MakeLimb(true);
  limb.lower->AddForce(Vec3(3, 0, 0), ForceMode::Impulse);  // swing it about
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    rt.Frame(0.02f);
    const Vec3 anchorOnLower = limb.lower->transform()->TransformPoint(Vec3(0, 0.5f, 0));
    // The worst gap of all 150 frames is kept, so a joint that comes apart briefly and recovers
    // still fails.
    worst = std::max(worst, glm::distance(anchorOnLower, Vec3(0, 9.5f, 0)));
  }
  EXPECT_LT(worst, 0.1f);
  EXPECT_LT(limb.lower->transform()->position().y, 9.6f) << "it hangs below the anchor";
}

TEST(CharacterJoint, BothDynamicFallTogether) {
  Runtime rt;
  Limb limb = MakeLimb(false);
  for (int i = 0; i < 50; ++i) rt.Frame(0.02f);
  // The 50 frames of 0.02 make one second, in which free fall at 9.81 covers about 4.9 units from
  // y = 10.
  EXPECT_LT(limb.upper->transform()->position().y, 6.0f);
  const float d =
      glm::distance(limb.upper->transform()->position(), limb.lower->transform()->position());
  EXPECT_NEAR(d, 1.0f, 0.1f);
}

TEST(CharacterJoint, WithoutBodyLogsOnce) {
  Runtime rt;
  // The capture is opened before the joint exists, so it catches the error whenever it is raised.
  // Five frames show that it isn't repeated on each one.
  LogCapture cap;
  auto* o = SceneObject::Create("Loose");
  o->AddComponent<CharacterJoint>();
  rt.Frames(5);
  EXPECT_EQ(cap.Count(LogType::Error), 1u);
  EXPECT_TRUE(cap.Contains(LogType::Error, "CharacterJoint needs a Rigidbody"));
}

}  // namespace

#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"

namespace {

TEST(CharacterJoint, LoadsFromATemplateAndEachCopyHoldsItsOwnLimb) {
  Engine::Runtime rt;
  std::vector<std::string> errors;
  SceneObject* tpl =
      SceneFile::LoadTemplate(BODYGUARD_TEST_FIXTURES "/fixtures/templates/Limb.json", errors);
  ASSERT_NE(tpl, nullptr) << (errors.empty() ? "" : errors.front());
  SceneObject* a = Instantiate(tpl, Vec3(0, 10, 0), Quat(1, 0, 0, 0));
  SceneObject* b = Instantiate(tpl, Vec3(5, 10, 0), Quat(1, 0, 0, 0));
  auto* jointA = a->transform()->Find("Lower")->sceneObject()->GetComponent<CharacterJoint>();
  ASSERT_NE(jointA, nullptr);
  // The reference has to point at the body inside the same copy, not at the template's or at that
  // of the other copy.
  EXPECT_EQ(jointA->connectedBody.Get(), a->GetComponent<Rigidbody>());
  EXPECT_FLOAT_EQ(jointA->swing1Limit, 30.0f);
  EXPECT_EQ(a->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeRotation);
  rt.Frames(60);
  for (SceneObject* root : {a, b}) {
    const Vec3 lower = root->transform()->Find("Lower")->position();
    EXPECT_NEAR(glm::distance(lower, root->transform()->position()), 1.0f, 0.1f) << root->name;
  }
}

}  // namespace

namespace {

TEST(CharacterJoint, DestroyingTheConnectedBodyLetsTheLimbFall) {
  Engine::Runtime rt;
  Limb limb = MakeLimb(true);
  rt.Frames(10);
  // The height is read while the upper body still holds the limb, so the later drop is measured
  // from a hanging limb and not from its starting pose.
  const float held = limb.lower->transform()->position().y;
  EXPECT_GT(held, 8.5f);
  Destroy(limb.upper);
  rt.Frames(40);
  EXPECT_LT(limb.lower->transform()->position().y, held - 1.0f);
}

}  // namespace

namespace {

TEST(CharacterJoint, WithoutConnectedBodyHoldsToTheWorldWhereItStands) {
  Engine::Runtime rt;
  auto* o = SceneObject::Create("Lamp");
  o->transform()->SetPosition(Vec3(3, 5, 2));
  auto* capsule = o->AddComponent<CapsuleCollider>();
  capsule->radius = 0.2f;
  capsule->height = 1.0f;
  o->AddComponent<Rigidbody>();
  // With connectedBody left unset, the fixed point is where the anchor stands at the start: 5 +
  // 0.5 gives (3, 5.5, 2).
  o->AddComponent<CharacterJoint>()->anchor = Vec3(0, 0.5f, 0);
  rt.Frames(100);
  const Vec3 anchor = o->transform()->TransformPoint(Vec3(0, 0.5f, 0));
  EXPECT_LT(glm::distance(anchor, Vec3(3, 5.5f, 2)), 0.1f);
}

}  // namespace
