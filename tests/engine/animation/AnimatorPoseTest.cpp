// What the animator does to transforms: the pose it writes and when, layer
// weights and masks, root motion, and the disabled animator.
#include <gtest/gtest.h>

#include "AnimatorTestRig.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/runtime/Runtime.h"

using AnimTest::Rig;

namespace {

// Notes the arm's yaw as Update and LateUpdate see it.
class ArmWatcher : public Engine::Component {
 public:
  // Borrowed from the rig and set by the test before the first frame; both callbacks read it
  // unchecked.
  Engine::Transform* arm = nullptr;
  // Starts at -1, a yaw the test never expects, so a callback that did not run fails the
  // comparison instead of passing as 0.
  float inUpdate = -1;
  float inLateUpdate = -1;
  void Update() override { inUpdate = Engine::Mathf::ToEuler(arm->localRotation()).y; }
  void LateUpdate() override { inLateUpdate = Engine::Mathf::ToEuler(arm->localRotation()).y; }
};

// Update still sees the pose of the frame before, LateUpdate the one just written. At 1.5 degrees
// a frame, frame 20 gives 28.5 in Update and 30 in LateUpdate.
TEST(AnimatorPose, IsEvaluatedAfterUpdateAndBeforeLateUpdate) {
  Engine::Runtime rt;
  Rig rig;
  // Holds the rig in Walk: with Walking false, Walk has a transition back to Idle that would spoil
  // the expected yaw.
  rig.animator->SetBool("Walking", true);
  rig.animator->Play("Walk");  // yaw 0 -> 90 over one second
  auto* watcher = rig.root->AddComponent<ArmWatcher>();
  watcher->arm = rig.arm;
  for (int frame = 1; frame <= 20; ++frame) {
    rt.Frame();
    const float expected = 90.0f * frame / 60.0f;
    EXPECT_NEAR(watcher->inLateUpdate, expected, 1e-2f) << "frame " << frame;
    EXPECT_NEAR(watcher->inUpdate, 90.0f * (frame - 1) / 60.0f, 1e-2f) << "frame " << frame;
  }
}

// Disabling the component freezes the state and keeps it, while deactivating the whole object can
// reset it. Twelve frames bring Walk to 0.2 and 18 degrees, the twelve disabled ones add nothing,
// and the first frame after enabling is the 13th step, at 19.5 degrees.
TEST(AnimatorPose, DisabledAnimatorLeavesTheBonesAndItsTime) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->SetBool("Walking", true);
  rig.animator->Play("Walk");
  rt.Frames(12);
  const float yaw = rig.ArmYaw();
  rig.animator->SetEnabled(false);
  rig.arm->SetLocalPosition({1, 2, 3});  // physics would move a limp bone like this
  rt.Frames(12);
  EXPECT_NEAR(rig.ArmYaw(), yaw, 1e-4f);
  EXPECT_EQ(rig.arm->localPosition(), Engine::Vec3(1, 2, 3));
  EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-3f);
  rig.animator->SetEnabled(true);
  rt.Frame();
  EXPECT_NEAR(rig.ArmYaw(), 90.0f * 13 / 60, 1e-2f);
}

TEST(AnimatorPose, InactiveObjectIsNotEvaluated) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->Play("Walk");
  rig.root->SetActive(false);
  rt.Frames(10);
  // Had the frames counted, ten of them would have brought the time to about 0.17.
  EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

struct ReactivationCase {
  const char* name;
  bool keepState;
  const char* expectedState;
  bool expectedWalking;
};

class AnimatorReactivation : public ::testing::TestWithParam<ReactivationCase> {};

// The reset covers the parameters as well as the state, so both are checked. They are read right
// after reactivation, with no frame in between, so the result must not wait for another
// evaluation.
TEST_P(AnimatorReactivation, DeactivatingTheObjectResetsUnlessKept) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->keepAnimatorStateOnDisable = GetParam().keepState;
  rig.animator->SetBool("Walking", true);
  rt.Frames(10);
  ASSERT_EQ(rig.State(), "Walk");
  rig.root->SetActive(false);
  rt.Frame();
  rig.root->SetActive(true);
  EXPECT_EQ(rig.State(), GetParam().expectedState);
  EXPECT_EQ(rig.animator->GetBool("Walking"), GetParam().expectedWalking);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorReactivation,
                         ::testing::Values(ReactivationCase{"Reset", false, "Idle", false},
                                           ReactivationCase{"Kept", true, "Walk", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The base layer turns arm and leg to 30; layer 1 pulls the arm towards 90 by its weight, so 0
// gives 30 again and 1 gives the full 90. The leg is outside the mask and shows the base layer
// alone. A frame runs after each new weight because the pose is written only then.
TEST(AnimatorPose, LayerWeightAndMaskLimitWhatALayerOverrides) {
  Engine::Runtime rt;
  Rig rig("Layers.controller.json");
  rt.Frame();
  ASSERT_EQ(rig.animator->layerCount(), 2);
  // Masked to the arm, at half weight: half way from 30 to 90 on the arm only.
  EXPECT_NEAR(rig.ArmYaw(), 60.0f, 1e-2f);
  EXPECT_NEAR(Engine::Mathf::ToEuler(rig.leg->localRotation()).y, 30.0f, 1e-2f);
  rig.animator->SetLayerWeight(1, 0);
  rt.Frame();
  EXPECT_NEAR(rig.ArmYaw(), 30.0f, 1e-2f);
  rig.animator->SetLayerWeight(1, 1);
  rt.Frame();
  EXPECT_NEAR(rig.ArmYaw(), 90.0f, 1e-2f);
  EXPECT_EQ(rig.animator->GetLayerIndex("Upper"), 1);
}

TEST(AnimatorPose, BonesNotInTheNextClipReturnToTheirRestPose) {
  Engine::Runtime rt;
  Rig rig;
  // Moved before the first frame, so this offset belongs to the rest pose that the last check
  // expects back.
  rig.arm->SetLocalPosition({0.5f, 0, 0});
  rig.animator->SetTrigger("Go");  // Jump moves the arm up by 1 over 0.5 s
  rt.Frames(15);
  // The frame that takes the transition leaves Jump at time 0, so 14 of its 30 frames have run and
  // the arm is at about 0.47; the tolerance covers that one frame.
  EXPECT_NEAR(rig.arm->localPosition().y, 0.5f, 0.05f);
  rig.animator->SetBool("Walking", true);
  rig.animator->Play("Walk");  // animates rotation only
  rt.Frame();
  EXPECT_EQ(rig.arm->localPosition(), Engine::Vec3(0.5f, 0, 0));
}

TEST(AnimatorPose, ScaleCurvesScaleAndLetGoOutsideTheirClip) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->Play("Grow");
  rt.Frames(30);
  EXPECT_NEAR(rig.leg->localScale().x, 1.5f, 1e-3f);
  EXPECT_NEAR(rig.leg->localScale().y, 2.0f, 1e-3f);
  EXPECT_NEAR(rig.leg->localScale().z, 1.0f, 1e-3f);
  // Wave has no clip, so the scale of 1 has to come from the rest pose.
  rig.animator->Play("Wave");
  rt.Frame();
  EXPECT_EQ(rig.leg->localScale(), Engine::Vec3(1));
}

struct RootMotionCase {
  const char* name;
  const char* state;
  bool apply;
  float yawDegrees;  // of the object
  float seconds;
  Engine::Vec3 expected;
};

class AnimatorRootMotion : public ::testing::TestWithParam<RootMotionCase> {};

TEST_P(AnimatorRootMotion, MovesTheObjectOnlyWhenApplied) {
  const auto& c = GetParam();
  Engine::Runtime rt;
  Rig rig;
  rig.root->transform()->SetPosition({1, 0, 1});
  rig.root->transform()->SetRotation(Engine::Mathf::Euler(0, c.yawDegrees, 0));
  rig.animator->applyRootMotion = c.apply;
  rig.animator->SetBool("Walking", true);  // keep Walk and Run where they are
  rig.animator->SetFloat("Speed", 3);
  rig.animator->Play(c.state);
  rt.Frames(static_cast<int>(c.seconds * 60 + 0.5f));
  const Engine::Vec3 p = rig.root->transform()->position();
  EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
  EXPECT_NEAR(rig.arm->position().y, c.expected.y, 1e-3f) << "bones travel with the object";
}

// The object starts at (1, 0, 1). Run carries it 2 units a second along its own forward: 1.5 s
// adds 3 to z, and at yaw 90 one second adds 2 to x. Climb gains 1 in y and 0.5 in z during its
// one second, and the second after that adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorRootMotion,
    ::testing::Values(RootMotionCase{"VelocityForward", "Run", true, 0, 1.5f, {1, 0, 4}},
                      RootMotionCase{"VelocityAlongOwnForward", "Run", true, 90, 1, {3, 0, 1}},
                      RootMotionCase{"VelocityNotApplied", "Run", false, 0, 1.5f, {1, 0, 1}},
                      // A keyed root curve stops with its clip when the clip does not loop.
                      RootMotionCase{"KeyedClimbStopsAtTheEnd", "Climb", true, 0, 2, {1, 1, 1.5f}},
                      RootMotionCase{"KeyedClimbNotApplied", "Climb", false, 0, 2, {1, 0, 1}},
                      RootMotionCase{"NoRootMotionInClip", "Walk", true, 0, 1, {1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// deltaPosition reports the clip's motion even while it is not applied, here 1/60 up per frame.
// The half climbed before the switch is not made up for: only the last 30 frames count, so y ends
// at 0.5 and not at 1.
TEST(AnimatorRootMotion, SwitchingItOnMidClipMovesFromThenOn) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->Play("Climb");
  rt.Frames(30);
  EXPECT_EQ(rig.root->transform()->position(), Engine::Vec3(0));
  EXPECT_NEAR(rig.animator->deltaPosition().y, 1.0f / 60, 1e-4f);
  rig.animator->applyRootMotion = true;
  rt.Frames(30);
  EXPECT_NEAR(rig.root->transform()->position().y, 0.5f, 1e-3f);
}

// Culling: a rig 10 m in front of a camera or behind it, or with no camera
// at all, in frames that are drawn or not.
struct CullingCase {
  const char* name;
  Engine::AnimatorCullingMode mode;
  bool drawn;
  int camera;  // 0 none, 1 looking at the rig, -1 looking away
  bool bonesMove;
  bool timeRuns;
};

class AnimatorCulling : public ::testing::TestWithParam<CullingCase> {};

TEST_P(AnimatorCulling, UnseenRigsSkipWhatTheirModeCulls) {
  const CullingCase& c = GetParam();
  Engine::RuntimeOptions options;
  if (c.drawn) {
    std::string why;
    // Drawn frames need a GL context, opened before the runtime is built. Where there is none the
    // case is skipped, and the headless cases still run.
    if (!Engine::GraphicsDevice::OpenOffscreen(why)) GTEST_SKIP() << "no EGL context: " << why;
    options.render = true;
    options.width = 64;
    options.height = 64;
  }
  Engine::Runtime rt(options);
  if (c.camera != 0) {
    auto* cam = Engine::SceneObject::Create("Camera");
    cam->transform()->SetPosition({0, 1, -10});
    if (c.camera < 0) cam->transform()->SetEulerAngles({0, 180, 0});
    cam->AddComponent<Engine::Camera>();
  }
  Rig rig;
  rig.animator->cullingMode = c.mode;
  rig.animator->SetBool("Walking", true);
  rig.animator->Play("Walk");  // yaw 0 -> 90 over one second
  rt.Frames(12);
  // An evaluated rig stands at 18 degrees after 12 frames and a culled one at 0, so a threshold of
  // 1 tells them apart.
  EXPECT_EQ(std::abs(rig.ArmYaw()) > 1, c.bonesMove);
  const float time = rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  EXPECT_NEAR(time, c.timeRuns ? 0.2f : 0.0f, 1e-3f);
}

using Mode = Engine::AnimatorCullingMode;
// AlwaysAnimate ignores visibility, CullUpdateTransforms gives up the pose but keeps its clock,
// and CullCompletely stops both. Being seen takes a drawn frame as well as a camera facing the
// rig: in the headless rows the camera looks at the rig, which still counts as unseen.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorCulling,
    ::testing::Values(
        CullingCase{"AlwaysHeadless", Mode::AlwaysAnimate, false, 1, true, true},
        CullingCase{"TransformsHeadless", Mode::CullUpdateTransforms, false, 1, false, true},
        CullingCase{"CompletelyHeadless", Mode::CullCompletely, false, 1, false, false},
        CullingCase{"AlwaysBehind", Mode::AlwaysAnimate, true, -1, true, true},
        CullingCase{"TransformsSeen", Mode::CullUpdateTransforms, true, 1, true, true},
        CullingCase{"TransformsBehind", Mode::CullUpdateTransforms, true, -1, false, true},
        CullingCase{"TransformsNoCamera", Mode::CullUpdateTransforms, true, 0, false, true},
        CullingCase{"CompletelySeen", Mode::CullCompletely, true, 1, true, true},
        CullingCase{"CompletelyBehind", Mode::CullCompletely, true, -1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
