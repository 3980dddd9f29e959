// The shipped animation content: the humanoid rig template and the
// characters' controllers, played the way the game drives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"

using Engine::Animator;
using Engine::HumanBodyBones;

namespace {

// Builds humanoid characters from the template files and plays the shipped controllers on them,
// checking the bone map, the skin, the ragdoll, the clips and the state changes. A rig test first
// creates a Runtime, then takes its character from MakeHumanoid, which sets the controller before
// any frame has run. An empty controller name keeps what the template says, and a null result
// means the template did not load, so callers assert on it. The controller tests then set
// parameters, step frames and read the outcome back through State. The parameterised suites repeat
// one check over several templates, controllers or triggers.
Engine::SceneObject* MakeHumanoid(const std::string& controller,
                                  const std::string& file = "templates/Humanoid.json") {
  std::vector<std::string> errors;
  Engine::SceneObject* source = Engine::SceneFile::LoadTemplate(file, errors);
  // A fatal assertion can only be used in a function returning void, so this records the failure
  // and the null return below leaves it to the caller to stop.
  EXPECT_NE(source, nullptr) << (errors.empty() ? "" : errors.front());
  if (!source) return nullptr;
  Engine::SceneObject* o = Engine::Instantiate(source);
  if (!controller.empty()) o->GetComponent<Animator>()->controller = controller;
  return o;
}

// The state info is only asked whether it matches a name, so the caller passes the candidates and
// gets the first match. A state missing from the list comes back as "?", which makes the
// comparison in the test fail.
std::string State(Animator* a, const std::vector<std::string>& names) {
  const auto info = a->GetCurrentAnimatorStateInfo(0);
  for (const auto& n : names)
    if (info.IsName(n)) return n;
  return "?";
}

TEST(HumanoidTemplate, MapsTheMainBonesByName) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("");
  ASSERT_NE(o, nullptr);
  Animator* a = o->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isHuman());
  for (HumanBodyBones b :
       {HumanBodyBones::Hips,          HumanBodyBones::Spine,         HumanBodyBones::Chest,
        HumanBodyBones::UpperChest,    HumanBodyBones::Neck,          HumanBodyBones::Head,
        HumanBodyBones::LeftShoulder,  HumanBodyBones::RightShoulder, HumanBodyBones::LeftUpperArm,
        HumanBodyBones::RightUpperArm, HumanBodyBones::LeftLowerArm,  HumanBodyBones::RightLowerArm,
        HumanBodyBones::LeftHand,      HumanBodyBones::RightHand,     HumanBodyBones::LeftUpperLeg,
        HumanBodyBones::RightUpperLeg, HumanBodyBones::LeftLowerLeg,  HumanBodyBones::RightLowerLeg,
        HumanBodyBones::LeftFoot,      HumanBodyBones::RightFoot,     HumanBodyBones::LeftToes,
        HumanBodyBones::RightToes}) {
    Engine::Transform* t = a->GetBoneTransform(b);
    ASSERT_NE(t, nullptr) << Engine::HumanBoneName(b);
    EXPECT_EQ(t->sceneObject()->name, Engine::HumanBoneName(b));
    EXPECT_TRUE(t->IsChildOf(o->transform()));
  }
  // Bones the rig does not have answer null. So do LastBone and -1, which lie outside the range of
  // real bones and must not be used as an index.
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftThumbProximal), nullptr);
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Jaw), nullptr);
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LastBone), nullptr);
  EXPECT_EQ(a->GetBoneTransform(static_cast<HumanBodyBones>(-1)), nullptr);
  // Pins the numbers behind the enumerators: UpperChest comes after the last finger bone, not
  // beside Chest. Inserting an enumerator in the middle would shift the values and fail here.
  EXPECT_EQ(static_cast<int>(HumanBodyBones::UpperChest), 54);
  EXPECT_EQ(static_cast<int>(HumanBodyBones::RightLittleDistal), 53);
}

TEST(HumanoidTemplate, HasHumanProportionsFacingForward) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("");
  ASSERT_NE(o, nullptr);
  Animator* a = o->GetComponent<Animator>();
  // These helpers dereference the bone without a null check, so they rely on the main bones being
  // mapped, which the test above establishes.
  auto y = [&](HumanBodyBones b) { return a->GetBoneTransform(b)->position().y; };
  auto x = [&](HumanBodyBones b) { return a->GetBoneTransform(b)->position().x; };
  EXPECT_NEAR(y(HumanBodyBones::Hips), 1.0f, 0.05f);
  EXPECT_GT(y(HumanBodyBones::Head), 1.55f);
  EXPECT_LT(y(HumanBodyBones::Head), 1.7f);
  EXPECT_LT(y(HumanBodyBones::LeftFoot), 0.15f);
  EXPECT_LT(x(HumanBodyBones::LeftHand), 0);  // left is -x when facing +z
  EXPECT_GT(x(HumanBodyBones::RightHand), 0);
  // Toes further along +z than the foot show that the feet point forward. The left and right
  // checks alone would not tell which way they point.
  EXPECT_GT(a->GetBoneTransform(HumanBodyBones::LeftToes)->position().z,
            a->GetBoneTransform(HumanBodyBones::LeftFoot)->position().z);
}

class HumanoidTemplates : public ::testing::TestWithParam<const char*> {};

TEST_P(HumanoidTemplates, LoadCleanlyWithASkinnedBodyOnTheBones) {
  Engine::Runtime rt;
  // Capturing starts before the template is loaded, so the error count further down covers loading
  // and binding as well as the ten frames.
  Engine::LogCapture cap;
  Engine::SceneObject* o = MakeHumanoid("animation/Fan.controller.json", GetParam());
  ASSERT_NE(o, nullptr);
  auto* skin = o->GetComponentInChildren<Engine::SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  ASSERT_NE(skin->sharedMesh, nullptr);
  std::string error;
  EXPECT_TRUE(skin->sharedMesh->Validate(error)) << error;
  Animator* a = o->GetComponent<Animator>();
  for (const auto& bone : skin->bones) {
    ASSERT_NE(bone.Get(), nullptr);
    EXPECT_TRUE(bone->IsChildOf(a->GetBoneTransform(HumanBodyBones::Hips)));
  }
  // Each entry picks a bone from the renderer's own list, so the limit is the size of that list.
  // One entry outside it would make skinning read past the end.
  for (int index : skin->sharedMesh->boneIndex) {
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int>(skin->bones.size()));
  }
  EXPECT_EQ(skin->rootBone.Get(), a->GetBoneTransform(HumanBodyBones::Hips));
  rt.Frames(10);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  // The body follows the pose: the skinned head sits at the head bone.
  std::vector<Engine::Vec3> positions, normals;
  skin->Skin(positions, normals);
  // The highest skinned vertex stands for the top of the head. With a tolerance of 0.1 it has to
  // lie between 1.75 and 1.95, so a body that collapsed or was scaled wrongly fails.
  float top = 0;
  for (const auto& p : positions) top = std::max(top, p.y);
  EXPECT_NEAR(top, 1.85f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Files, HumanoidTemplates,
                         ::testing::Values("templates/Humanoid.json",
                                           "templates/HumanoidCrowd.json"),
                         [](const auto& info) {
                           // Test names may not contain slashes or dots, so only the part between
                           // them is kept. For "templates/Humanoid.json" the slash is at 9 and the
                           // dot at 18, which takes 8 characters from position 10: "Humanoid".
                           // Both files need different names here.
                           std::string n = info.param;
                           return n.substr(n.find('/') + 1, n.find('.') - n.find('/') - 1);
                         });

// The clip is started before the first frame, so the rig never shows its rest pose on a frame of
// its own. If the skin were bound to the pose of that first frame instead, the hand's vertices
// would not land at the hand bone.
TEST(HumanoidTemplate, BodyIsBoundInTheRestPoseEvenWhenTheFirstFrameRaisesTheArms) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("animation/Spectator.controller.json");
  ASSERT_NE(o, nullptr);
  Animator* a = o->GetComponent<Animator>();
  a->Play("Cheer");  // arms thrown up from the very first frame
  rt.Frames(20);
  auto* skin = o->GetComponentInChildren<Engine::SkinnedMeshRenderer>();
  Engine::Transform* hand = a->GetBoneTransform(HumanBodyBones::LeftHand);
  // Without this the distance check below could pass for the wrong reason: with the arm still at
  // rest, even a skin bound to the wrong pose would match.
  ASSERT_GT(hand->position().y, 1.8f) << "the clip raises the hand";
  // The mesh refers to bones by their place in the renderer's list, so the hand's transform is
  // turned into that index first. It stays -1 when the hand is not among the skinned bones.
  int index = -1;
  for (std::size_t i = 0; i < skin->bones.size(); ++i)
    if (skin->bones[i].Get() == hand) index = static_cast<int>(i);
  ASSERT_GE(index, 0);
  std::vector<Engine::Vec3> positions, normals;
  skin->Skin(positions, normals);
  // Averages the vertices that belong to the hand, using boneIndex in step with the skinned
  // positions. The assertion on n also keeps the division below from dividing by zero.
  Engine::Vec3 sum(0);
  int n = 0;
  for (std::size_t v = 0; v < positions.size(); ++v)
    if (skin->sharedMesh->boneIndex[v] == index) {
      sum += positions[v];
      ++n;
    }
  ASSERT_GT(n, 0);
  EXPECT_LT(Engine::Mathf::Distance(sum / static_cast<float>(n), hand->position()), 0.12f)
      << "the hand's box follows the hand bone";
}

TEST(HumanoidTemplate, RagdollBodiesAreKinematicAndJointedToTheirParents) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("");
  ASSERT_NE(o, nullptr);
  const auto bodies = o->GetComponentsInChildren<Engine::Rigidbody>();
  std::vector<std::string> names;
  for (auto* b : bodies) {
    names.push_back(b->sceneObject()->name);
    EXPECT_TRUE(b->isKinematic) << names.back();
  }
  // The comparison includes the order in which the children are visited, each leg before the spine
  // and each limb from the top down. Reordering children in the template fails here even if the
  // set of bodies is unchanged.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Hips", "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg",
                                      "RightLowerLeg", "Spine", "Head", "LeftUpperArm",
                                      "LeftLowerArm", "RightUpperArm", "RightLowerArm"}));
  const auto joints = o->GetComponentsInChildren<Engine::CharacterJoint>();
  // Every body but one hangs on a joint: eleven bodies, ten joints. The loop then checks that each
  // joint is connected to a body above it in the hierarchy, though not necessarily its direct
  // parent.
  EXPECT_EQ(joints.size(), bodies.size() - 1);
  for (auto* j : joints) {
    ASSERT_NE(j->connectedBody.Get(), nullptr) << j->sceneObject()->name;
    EXPECT_TRUE(j->transform()->IsChildOf(j->connectedBody->transform()));
  }
}

TEST(HumanoidTemplate, GoneLimpTheRagdollHoldsTogether) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("");
  ASSERT_NE(o, nullptr);
  // The animator is switched off so that it does not pose the bones while physics moves them.
  o->GetComponent<Animator>()->SetEnabled(false);
  rt.Frame();
  const auto joints = o->GetComponentsInChildren<Engine::CharacterJoint>();
  // The distances are taken while the bodies are still kinematic, and are kept in the order of the
  // joints so that index i means the same joint before and after the fall.
  std::vector<float> rest;
  for (auto* j : joints)
    rest.push_back(Engine::Mathf::Distance(j->transform()->position(),
                                           j->connectedBody->transform()->position()));
  for (auto* b : o->GetComponentsInChildren<Engine::Rigidbody>()) b->isKinematic = false;
  rt.Frames(90);
  for (std::size_t i = 0; i < joints.size(); ++i) {
    const float d = Engine::Mathf::Distance(joints[i]->transform()->position(),
                                            joints[i]->connectedBody->transform()->position());
    EXPECT_NEAR(d, rest[i], 0.05f) << joints[i]->sceneObject()->name;
  }
  // The standing head is above 1.55, so ending below 1.5 proves that the bodies really fell.
  // Joints that hold their distance would also pass on a ragdoll that never moved.
  EXPECT_LT(o->GetComponent<Animator>()->GetBoneTransform(HumanBodyBones::Head)->position().y, 1.5f)
      << "the body falls";
}

TEST(HumanoidTemplate, ExplicitMapWinsOverNames) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("");
  ASSERT_NE(o, nullptr);
  Animator* a = o->GetComponent<Animator>();
  // The path is given from the animator's object down. Pointing Head at the neck makes the two
  // sources disagree, so the result shows which one wins. Rebind makes the changed list take
  // effect.
  a->humanBones.push_back({HumanBodyBones::Head, "Hips/Spine/Chest/UpperChest/Neck"});
  a->Rebind();
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head)->sceneObject()->name, "Neck");
  // With name matching off and the explicit list empty there is nothing left to map, so the rig no
  // longer counts as human.
  a->autoMapHumanBones = false;
  a->humanBones.clear();
  a->Rebind();
  EXPECT_FALSE(a->isHuman());
}

// A controller and the parameters it must have. Only their presence is checked, so a further
// parameter in the file does not fail the test.
struct ControllerCase {
  const char* file;
  std::vector<std::string> parameters;
};

class ShippedController : public ::testing::TestWithParam<ControllerCase> {};

TEST_P(ShippedController, LoadsWithTheParametersTheGameSets) {
  Engine::Runtime rt;
  Engine::LogCapture cap;
  Engine::SceneObject* o = MakeHumanoid(GetParam().file);
  ASSERT_NE(o, nullptr);
  Animator* a = o->GetComponent<Animator>();
  ASSERT_NE(a->runtimeAnimatorController(), nullptr) << cap.Dump();
  for (const auto& p : GetParam().parameters) EXPECT_TRUE(a->HasParameter(p)) << p;
  rt.Frames(30);
  // Warnings count here too, unlike in the template test, which looks at errors only.
  EXPECT_EQ(cap.Count(Engine::LogType::Error) + cap.Count(Engine::LogType::Warning), 0u)
      << cap.Dump();
  // Every clip of the controller plays on the rig: every curve finds its bone.
  for (const auto& clip : a->runtimeAnimatorController()->animationClips)
    for (const auto& curve : clip->curves)
      EXPECT_NE(a->GetBoneTransform(curve.bone), nullptr) << clip->name;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ShippedController,
    ::testing::Values(
        ControllerCase{"animation/Star.controller.json",
                       {"WalkingStrut", "WalkingStylish", "WalkingRunway", "Idle", "StopWalking",
                        "isScared", "LevelWon"}},
        ControllerCase{"animation/Bodyguard.controller.json", {"isWalking", "levelWin"}},
        ControllerCase{"animation/Fan.controller.json",
                       {"Speed", "StartClimbing", "FinishedClimbing"}},
        ControllerCase{"animation/Spectator.controller.json",
                       {"Cheer", "Cheer1", "Cheer2", "Clapping"}},
        ControllerCase{"animation/Photographer.controller.json", {"Idle", "Clapping", "levelWin"}}),
    [](const auto& info) {
      // Drops the folder, then cuts at the first dot: "animation/Star.controller.json" becomes
      // "Star.controller.json" and then "Star".
      std::string n = info.param.file;
      n = n.substr(n.find('/') + 1);
      return n.substr(0, n.find('.'));
    });

TEST(ShippedClips, EveryClipMovesItsBonesClearly) {
  Engine::Runtime rt;
  const auto dir = std::filesystem::path(Engine::Assets::Resolve("animation/clips"));
  int count = 0;
  // Each entry of the folder has to load as a clip, so any other file placed there fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string error;
    auto clip = Engine::AnimationClip::Load(entry.path().string(), error);
    ASSERT_NE(clip, nullptr) << error;
    // Samples every curve at nine times, the start and each eighth of the length, and keeps the
    // widest angle from the start pose. Looking only at the end would give about zero for a loop.
    // One curve that turns by 15 degrees is enough for the whole clip.
    float largest = 0;
    for (const auto& c : clip->curves)
      for (int i = 0; i <= 8; ++i)
        largest = std::max(
            largest,
            Engine::Mathf::Angle(Engine::AnimationClip::SampleRotation(c, 0),
                                 Engine::AnimationClip::SampleRotation(c, clip->length * i / 8)));
    EXPECT_GE(largest, 15.0f) << clip->name << " barely moves";
    if (clip->isLooping) {
      // A loop goes from its last pose straight to its first, so each curve must end where it
      // began.
      for (const auto& c : clip->curves) {
        EXPECT_LT(Engine::Mathf::Angle(Engine::AnimationClip::SampleRotation(c, 0),
                                       Engine::AnimationClip::SampleRotation(c, clip->length)),
                  0.01f)
            << clip->name << " jumps where it loops";
      }
    }
    ++count;
  }
  // An empty folder would pass the loop without checking anything; the minimum count prevents
  // that.
  EXPECT_GE(count, 14);
}

TEST(StarController, WalksStandsCowersAndCelebrates) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("animation/Star.controller.json");
  ASSERT_NE(o, nullptr);
  Animator* a = o->GetComponent<Animator>();
  const std::vector<std::string> states{"Idle",          "WalkingStrut", "WalkingStylish",
                                        "WalkingRunway", "Scared",       "Won"};
  auto walk = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      a->SetTrigger("WalkingStylish");  // set on every step, as the star does
      rt.Frame();
    }
  };
  walk(30);
  EXPECT_EQ(State(a, states), "WalkingStylish");
  a->SetBool("StopWalking", true);
  rt.Frames(30);
  EXPECT_EQ(State(a, states), "Idle");
  walk(10);  // the trigger alone does not start her while she is stopped
  EXPECT_EQ(State(a, states), "Idle");
  // Walking is allowed again and the trigger is set on each step, yet isScared must win over both.
  a->SetBool("StopWalking", false);
  a->SetBool("isScared", true);
  walk(30);
  EXPECT_EQ(State(a, states), "Scared");
  a->SetBool("isScared", false);
  walk(30);
  EXPECT_EQ(State(a, states), "WalkingStylish");
  // Both flags are on at once, so this also checks that winning takes precedence over being
  // scared.
  a->SetBool("isScared", true);
  a->SetBool("LevelWon", true);
  rt.Frames(60);
  EXPECT_EQ(State(a, states), "Won");
}

TEST(FanController, RunsByAgentSpeedAndClimbsWithRootMotion) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("animation/Fan.controller.json");
  ASSERT_NE(o, nullptr);
  Animator* a = o->GetComponent<Animator>();
  const std::vector<std::string> states{"Idle", "Walk", "Run", "Climb"};
  a->SetFloat("Speed", 1.5f);
  rt.Frames(20);
  EXPECT_EQ(State(a, states), "Walk");
  a->SetFloat("Speed", 4);
  rt.Frames(20);
  EXPECT_EQ(State(a, states), "Run");

  // The climber switches root motion on with the trigger and waits for the
  // current state's normalised time to pass 1.
  a->applyRootMotion = true;
  a->SetTrigger("StartClimbing");
  // One frame has to be enough to make Climb the current state. If Run were still current, its
  // normalised time could already be past 1 and end the wait below before the climb was played.
  rt.Frame();
  EXPECT_EQ(State(a, states), "Climb");
  EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);
  // The peak is recorded inside the condition, as the character is followed during the climb. The
  // wait gives up after 600 frames, so a climb that never completes fails instead of hanging.
  float highest = 0;
  ASSERT_TRUE(rt.RunUntil(
      [&] {
        highest = std::max(highest, o->transform()->position().y);
        return a->GetCurrentAnimatorStateInfo(0).normalizedTime > 1;
      },
      600));
  EXPECT_GT(highest, 1.0f);
  EXPECT_GT(o->transform()->position().z, 1.0f);
  a->applyRootMotion = false;
  a->SetTrigger("FinishedClimbing");
  rt.Frames(30);
  EXPECT_EQ(State(a, states), "Run");  // back to locomotion, Speed still 4
}

class SpectatorController : public ::testing::TestWithParam<const char*> {};

TEST_P(SpectatorController, EachTriggerStartsItsLoop) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("animation/Spectator.controller.json");
  ASSERT_NE(o, nullptr);
  Animator* a = o->GetComponent<Animator>();
  a->SetTrigger(GetParam());
  // The trigger is set once only, so still being in the state after 200 frames shows that it holds
  // by itself.
  rt.Frames(200);
  const auto info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName(GetParam()));
  EXPECT_TRUE(info.loop);
  // The trigger, the state and the clip share one name, which lets a single parameter check all
  // three.
  EXPECT_EQ(a->GetCurrentAnimatorClipInfo(0).at(0).clip->name, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Triggers, SpectatorController,
                         ::testing::Values("Cheer", "Cheer1", "Cheer2", "Clapping"));

TEST(BodyguardController, WalksWhileMovingAndCelebratesTheWin) {
  Engine::Runtime rt;
  Engine::SceneObject* o = MakeHumanoid("animation/Bodyguard.controller.json");
  ASSERT_NE(o, nullptr);
  Animator* a = o->GetComponent<Animator>();
  const std::vector<std::string> states{"Idle", "Walk", "Won"};
  // isWalking is a bool and keeps its value between frames, so it is set once here, and setting it
  // to false is what leads back to Idle.
  a->SetBool("isWalking", true);
  rt.Frames(20);
  EXPECT_EQ(State(a, states), "Walk");
  a->SetBool("isWalking", false);
  rt.Frames(20);
  EXPECT_EQ(State(a, states), "Idle");
  a->SetBool("levelWin", true);
  rt.Frames(60);
  EXPECT_EQ(State(a, states), "Won");
  EXPECT_FALSE(a->IsInTransition(0));  // staying true does not restart it
}

}  // namespace
