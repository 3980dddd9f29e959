// Rigged characters on the humanoid template: ragdoll switching, body-part
// lookup, the blend back to animation, and partial ragdolls with their copy.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/character/PartialRagdollRiggedCharacter.h"
#include "Z_External/KorvaneFramework/character/RiggedCharacter.h"
#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"

namespace {
using namespace Korvane::Character;
using Engine::HumanBodyBones;

// Every test follows the same order: take an inactive humanoid, add and configure a character,
// activate it, then step two frames before looking at its parts.
class Rigged : public ::testing::Test {
 protected:
  Engine::SceneObject* Humanoid() {
    std::vector<std::string> errors;
    auto* tpl = Engine::SceneFile::LoadTemplate("templates/Humanoid.json", errors);
    // ASSERT needs a function that returns void, so a failed load is reported with EXPECT here.
    EXPECT_NE(tpl, nullptr) << (errors.empty() ? "" : errors.front());
    auto* o = Engine::Instantiate(tpl, Engine::Vec3(0, 0, 0), Engine::Quat(1, 0, 0, 0));
    // Inactive, so that a character added by the test wakes only after its fields are set.
    o->SetActive(false);
    return o;
  }
  // Lists one flag per body part, in the order of BodyParts. A part without a body gives false, so
  // a list of only true values also shows that each part has a body.
  static std::vector<bool> Kinematic(const RiggedCharacter* c) {
    std::vector<bool> k;
    for (const auto& p : c->BodyParts()) k.push_back(p->rigidbody() && p->rigidbody()->isKinematic);
    return k;
  }
  Engine::Runtime rt;
};

TEST_F(Rigged, RagdollOnAndOffSwitchesTheAnimatorAndTheBodies) {
  auto* o = Humanoid();
  auto* c = o->AddComponent<RiggedCharacter>();
  o->SetActive(true);
  rt.Frames(2);
  // Guards the comparisons below, which would hold trivially for an empty list of parts.
  ASSERT_GT(c->GetChildrenCount(), 8);
  EXPECT_EQ(Kinematic(c), std::vector<bool>(c->BodyParts().size(), true));
  // The switch takes effect within the call: animator and bodies are checked without a frame in
  // between.
  c->SetRagdoll(true);
  EXPECT_FALSE(c->Animator()->IsEnabled());
  EXPECT_EQ(Kinematic(c), std::vector<bool>(c->BodyParts().size(), false));
  c->SetRagdoll(false);
  EXPECT_TRUE(c->Animator()->IsEnabled());
  EXPECT_EQ(Kinematic(c), std::vector<bool>(c->BodyParts().size(), true));
}

TEST_F(Rigged, BodyPartsAreFoundByNameAndHumanBoneWithTheirMaskParts) {
  auto* o = Humanoid();
  auto* c = o->AddComponent<RiggedCharacter>();
  o->SetActive(true);
  rt.Frames(2);
  EXPECT_EQ(c->GetBodyPart("Nowhere"), nullptr);
  ASSERT_NE(c->GetBodyPart("LeftUpperArm"), nullptr);
  struct Case {
    HumanBodyBones bone;
    RiggedBodyPart::EMaskPart mask;
  };
  // Only the upper bone of a limb stands for the limb in the mask. The lower arm is a part as well
  // but reports eNone.
  for (const Case& k : {Case{HumanBodyBones::LeftUpperArm, RiggedBodyPart::eLeftArm},
                        Case{HumanBodyBones::LeftLowerArm, RiggedBodyPart::eNone},
                        Case{HumanBodyBones::Head, RiggedBodyPart::eHead},
                        Case{HumanBodyBones::Hips, RiggedBodyPart::eBody},
                        Case{HumanBodyBones::RightUpperLeg, RiggedBodyPart::eRightLeg}}) {
    RiggedBodyPart* p = c->GetBodyPart(k.bone);
    ASSERT_NE(p, nullptr) << static_cast<int>(k.bone);
    EXPECT_EQ(p->GetMaskPart(), k.mask) << static_cast<int>(k.bone);
  }
  // A bone without a body part gives null, just like an unknown name, so callers have to check the
  // result.
  EXPECT_EQ(c->GetBodyPart(HumanBodyBones::LeftToes), nullptr);
}

TEST_F(Rigged, IgnoredBodiesAreNotPartsAndTheBlendOnlyLeavesARagdoll) {
  auto* o = Humanoid();
  auto* c = o->AddComponent<RiggedCharacter>();
  auto* head = o->transform()->Find("Hips/Spine/Chest/UpperChest/Neck/Head");
  ASSERT_NE(head, nullptr);
  // Filled in before activation, because the parts are gathered when the character starts up.
  c->ignoreRigidbodyAsCharacterPart.emplace_back(head->GetComponent<Engine::Rigidbody>());
  o->SetActive(true);
  rt.Frames(2);
  EXPECT_EQ(c->GetBodyPart("Head"), nullptr);
  c->ExitRagdollWithLerp(0.5f);  // animated: nothing to leave
  EXPECT_FALSE(c->IsRagdoll());
  c->SetRagdoll(true);
  // Ten limp frames let the pose move away from the animation, so the blend has something to
  // cover.
  rt.Frames(10);
  c->ExitRagdollWithLerp(0.5f);
  rt.Frame();
  // The ragdoll state ends as soon as the blend begins. The blend takes 0.5 s, about 30 frames,
  // and the 40 frames below outlast it.
  EXPECT_FALSE(c->IsRagdoll());
  rt.Frames(40);
  EXPECT_TRUE(c->Animator()->IsEnabled());
}

TEST_F(Rigged, DormantPartsJoinThePhysicsOnlyWhenTheyGoLimp) {
  auto* o = Humanoid();
  // Passing true includes inactive objects, which is needed because the humanoid is still switched
  // off. Bodies, colliders and joints are all disabled before the character is added, so that it
  // finds its parts dormant.
  for (auto* b : o->GetComponentsInChildren<Engine::Rigidbody>(true)) b->SetEnabled(false);
  for (auto* col : o->GetComponentsInChildren<Engine::Collider>(true)) col->SetEnabled(false);
  for (auto* j : o->GetComponentsInChildren<Engine::CharacterJoint>(true)) j->SetEnabled(false);
  auto* c = o->AddComponent<RiggedCharacter>();
  o->SetActive(true);
  rt.Frames(2);
  auto* world = Engine::PhysicsWorld::Current();
  // The baseline while no part is simulated; later counts are compared with it, so other objects
  // in the world do not matter.
  const int before = world->ObjectCount();
  ASSERT_GT(c->GetChildrenCount(), 8);
  for (const auto& p : c->BodyParts()) EXPECT_TRUE(p->IsDormant()) << p->objectName();

  // A limp arm hangs from the spine, which hangs from the hips: those join
  // the simulation too, still following the animation.
  c->GetBodyPart(HumanBodyBones::LeftUpperArm)->SetIsRagdoll(true, true);
  rt.Frames(2);
  struct Case {
    HumanBodyBones bone;
    bool dormant;
    bool kinematic;
  };
  for (const Case& k :
       {Case{HumanBodyBones::LeftUpperArm, false, false},
        Case{HumanBodyBones::LeftLowerArm, false, false}, Case{HumanBodyBones::Spine, false, true},
        Case{HumanBodyBones::Hips, false, true}, Case{HumanBodyBones::Head, true, true},
        Case{HumanBodyBones::RightUpperArm, true, true}}) {
    RiggedBodyPart* p = c->GetBodyPart(k.bone);
    ASSERT_NE(p, nullptr) << static_cast<int>(k.bone);
    EXPECT_EQ(p->IsDormant(), k.dormant) << static_cast<int>(k.bone);
    // A dormant part has no Rigidbody component at all, not just a disabled one.
    EXPECT_EQ(p->GetComponent<Engine::Rigidbody>() == nullptr, k.dormant)
        << static_cast<int>(k.bone);
    // The kinematic column counts only for parts that are awake; a dormant part has no body to
    // ask.
    if (!k.dormant) {
      EXPECT_EQ(p->rigidbody()->isKinematic, k.kinematic) << static_cast<int>(k.bone);
    }
  }
  // The four are the upper arm, lower arm, spine and hips. The head and the other arm stay out.
  EXPECT_EQ(world->ObjectCount(), before + 4);

  c->SetRagdoll(true);
  rt.Frames(2);
  // Now every part has joined, each adding one object to the baseline, and none follows the
  // animation any more.
  EXPECT_EQ(world->ObjectCount(), before + c->GetChildrenCount());
  EXPECT_EQ(Kinematic(c), std::vector<bool>(c->BodyParts().size(), false));
}

TEST_F(Rigged, PartialRagdollLimbsGoLimpWithTheirChildren) {
  auto* o = Humanoid();
  auto* c = o->AddComponent<PartialRagdollRiggedCharacter>();
  // Has to be set before activation, since the ragdoll copy is made from this root on waking.
  c->animatedRootTransform = o->transform()->Find("Hips");
  o->SetActive(true);
  rt.Frames(2);
  ASSERT_NE(c->ragdollRootTransform(), nullptr);
  EXPECT_EQ(c->ragdollRootTransform()->sceneObject()->name, "Ragdoll_Hips");
  // The animated skeleton kept only its transforms.
  EXPECT_EQ(o->transform()->Find("Hips")->GetComponentInChildren<Engine::Rigidbody>(true), nullptr);
  RiggedBodyPart* arm = c->GetBodyPart(HumanBodyBones::LeftUpperArm);
  ASSERT_NE(arm, nullptr);
  // Body part lookups lead into the copy, not into the animated skeleton.
  EXPECT_TRUE(arm->sceneObject()->transform()->IsChildOf(c->ragdollRootTransform()));
  c->SetPartialRagdoll(HumanBodyBones::LeftUpperArm, true, false);
  EXPECT_TRUE(arm->IsRagdoll());
  EXPECT_TRUE(c->GetBodyPart(HumanBodyBones::LeftLowerArm)->IsRagdoll());
  EXPECT_FALSE(c->GetBodyPart(HumanBodyBones::RightUpperArm)->IsRagdoll());
  // Firming up the arm alone leaves the lower arm limp, so a child keeps its own state.
  c->SetPartialRagdoll(arm, false, false);
  EXPECT_FALSE(arm->IsRagdoll());
  EXPECT_TRUE(c->GetBodyPart(HumanBodyBones::LeftLowerArm)->IsRagdoll());
  // Called on the arm, which is already firm, and still reaches the limp lower arm below it.
  c->StopPartialRagdollWithLerpAnim(arm, true, 0.3f);
  EXPECT_FALSE(c->GetBodyPart(HumanBodyBones::LeftLowerArm)->IsRagdoll());
  // The blend of 0.3 s takes about 18 frames, so it is finished after 30.
  rt.Frames(30);
  // Firm again: the copy follows the animated twin exactly.
  auto* twin = o->transform()->Find("Hips/Spine/Chest/UpperChest/LeftShoulder/LeftUpperArm");
  const Engine::Quat a = twin->localRotation(), b = arm->transform()->localRotation();
  // A quaternion and its negative describe the same rotation, so the absolute value is compared: 1
  // means equal.
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f);
}

TEST_F(Rigged, PartialRagdollWithoutARootLogsAndStaysPlain) {
  auto* o = Humanoid();
  auto* c = o->AddComponent<PartialRagdollRiggedCharacter>();
  o->SetActive(true);
  rt.Frames(2);
  // Without a root no copy is made, yet the character still finds its parts on the original
  // skeleton.
  EXPECT_EQ(c->ragdollRootTransform(), nullptr);
  EXPECT_GT(c->GetChildrenCount(), 8);
}

}  // namespace
