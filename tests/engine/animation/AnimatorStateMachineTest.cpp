// The animator's state machine: parameters, conditions, triggers, exit times,
// transitions with blends, and what the state and clip queries report.
#include <gtest/gtest.h>

#include <functional>

#include "AnimatorTestRig.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

using AnimTest::Rig;
using Engine::Animator;

namespace {

struct TransitionCase {
  const char* name;
  std::function<void(Animator*)> set;
  const char* expected;
};

class AnimatorTransitions : public ::testing::TestWithParam<TransitionCase> {};

// The first frame settles the rig in Idle, so that each case starts from the same state. The
// parameters are then set between frames, and a single frame must be enough to evaluate the
// conditions and make the target current.
TEST_P(AnimatorTransitions, ReachTheStateTheParametersSelect) {
  Engine::Runtime rt;
  Rig rig;
  rt.Frame();
  ASSERT_EQ(rig.State(), "Idle");
  GetParam().set(rig.animator);
  rt.Frame();
  EXPECT_EQ(rig.State(), GetParam().expected);
}

// The cases come in pairs around a condition. Speed must be strictly above its threshold, so 2
// stays in Idle and 2.5 goes to Run, while Mode has to equal 3 exactly.
INSTANTIATE_TEST_SUITE_P(
    Conditions, AnimatorTransitions,
    ::testing::Values(
        TransitionCase{"BoolTrue", [](Animator* a) { a->SetBool("Walking", true); }, "Walk"},
        TransitionCase{"BoolFalseStays", [](Animator* a) { a->SetBool("Walking", false); }, "Idle"},
        TransitionCase{"FloatAbove", [](Animator* a) { a->SetFloat("Speed", 2.5f); }, "Run"},
        TransitionCase{"FloatAtThresholdStays", [](Animator* a) { a->SetFloat("Speed", 2); },
                       "Idle"},
        TransitionCase{"IntEquals", [](Animator* a) { a->SetInteger("Mode", 3); }, "Wave"},
        TransitionCase{"IntOtherStays", [](Animator* a) { a->SetInteger("Mode", 2); }, "Idle"},
        TransitionCase{"Trigger", [](Animator* a) { a->SetTrigger("Go"); }, "Jump"},
        TransitionCase{"TriggerByHash",
                       [](Animator* a) { a->SetTrigger(Animator::StringToHash("Go")); }, "Jump"},
        TransitionCase{"TriggerReset",
                       [](Animator* a) {
                         // Both calls fall between two frames. Setting a trigger only marks it,
                         // and transitions are tried during a frame, so a reset in time leaves
                         // nothing to fire.
                         a->SetTrigger("Go");
                         a->ResetTrigger("Go");
                       },
                       "Idle"},
        // Any-state transitions are tried before the current state's own.
        TransitionCase{"AnyStateFirst",
                       [](Animator* a) {
                         a->SetBool("Walking", true);
                         a->SetTrigger("Go");
                       },
                       "Jump"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pending trigger reads as true through GetBool, which lets the test see when it is consumed:
// cleared by the frame that enters Jump, but still set after a frame in which no transition could
// use it.
TEST(AnimatorTriggers, AreConsumedOnlyByTheTransitionThatFires) {
  Engine::Runtime rt;
  Rig rig;
  rt.Frame();
  rig.animator->SetTrigger("Go");
  EXPECT_TRUE(rig.animator->GetBool("Go"));
  rt.Frame();
  EXPECT_EQ(rig.State(), "Jump");
  EXPECT_FALSE(rig.animator->GetBool("Go"));
  // In Jump the any-state transition may not restart Jump, so the trigger waits.
  rig.animator->SetTrigger("Go");
  rt.Frame();
  EXPECT_EQ(rig.State(), "Jump");
  EXPECT_TRUE(rig.animator->GetBool("Go"));
}

// The first frame takes the transition and leaves Walk at time 0, and the other 29 advance it to
// 29/60. A transition that fired again would have thrown the time back towards 0.
TEST(AnimatorTriggers, ABoolThatStaysSetDoesNotRefire) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->SetBool("Walking", true);
  rt.Frames(30);
  EXPECT_EQ(rig.State(), "Walk");
  EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 29.0f / 60, 1e-3f);
}

TEST(AnimatorExitTime, LeavesTheStateOnceItsClipHasPlayed) {
  Engine::Runtime rt;  // 1/60 s frames
  Rig rig;
  rt.Frame();
  rig.animator->SetTrigger("Go");
  rt.Frame();  // enters Jump (0.5 s, exit time 1)
  ASSERT_EQ(rig.State(), "Jump");
  // Jump lasts 30 frames and its entry frame does not advance it, so this reaches 28/30, about
  // 0.93. Three more make 31, one beyond the end, which leaves room for rounding in the summed
  // time.
  rt.Frames(28);
  EXPECT_EQ(rig.State(), "Jump");
  EXPECT_LT(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  rt.Frames(3);
  EXPECT_EQ(rig.State(), "Idle");
}

TEST(AnimatorNormalizedTime, KeepsGrowingPastOneOnANonLoopingClip) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->Play("Hold");
  // Unlike a state entered by a transition, one started with Play before the frame advances in
  // that same frame, so all 120 frames count and the time comes to 2. The time is not clamped to
  // the clip; only the pose is.
  rt.Frames(120);  // two seconds of a one-second clip
  const auto info = rig.animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Hold"));
  EXPECT_FALSE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_NEAR(info.normalizedTime, 2.0f, 1e-3f);
  // The pose holds the clip's last frame.
  EXPECT_NEAR(rig.ArmYaw(), 60.0f, 1e-3f);
}

// A state answers to its short name and to its layer's name, a dot and the state's name, each with
// its own hash. Hashing is case-sensitive. Outside a transition the next state's info is marked
// invalid, so check valid before using it.
TEST(AnimatorStateInfo, NamesAndHashes) {
  Engine::Runtime rt;
  Rig rig;
  rt.Frame();
  const auto info = rig.animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_TRUE(info.IsName("Base Layer.Idle"));
  EXPECT_FALSE(info.IsName("Walk"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
  EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("idle"));
  EXPECT_FALSE(rig.animator->GetNextAnimatorStateInfo(0).valid);
}

// Idle to Walk switches at once, with Walk at full weight after one frame, while the way back
// blends. During the blend both clips are listed, one as current and one as next, and their
// weights add up to 1.
TEST(AnimatorClipInfo, ChangesAfterATransition) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->SetBool("Walking", true);
  rt.Frame();
  auto clips = rig.animator->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clip->name, "Walk");
  EXPECT_FLOAT_EQ(clips[0].weight, 1.0f);
  ASSERT_EQ(clips[0].clip->events.size(), 1u);
  EXPECT_EQ(clips[0].clip->events[0].functionName, "Step");
  EXPECT_EQ(clips[0].clip->events[0].stringParameter, "left");

  // Walk -> Idle blends for 0.25 s: Walk stays current until the blend ends.
  rig.animator->SetBool("Walking", false);
  rt.Frame();
  EXPECT_TRUE(rig.animator->IsInTransition(0));
  clips = rig.animator->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clip->name, "Walk");
  auto next = rig.animator->GetNextAnimatorClipInfo(0);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].clip->name, "Idle");
  EXPECT_NEAR(clips[0].weight + next[0].weight, 1.0f, 1e-5f);
  EXPECT_TRUE(rig.animator->GetNextAnimatorStateInfo(0).IsName("Idle"));

  // The blend of 0.25 s takes 15 frames; the 16th leaves room for rounding.
  rt.Frames(16);
  EXPECT_FALSE(rig.animator->IsInTransition(0));
  clips = rig.animator->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clip->name, "Idle");

  // An empty state plays no clip.
  rig.animator->Play("Wave");
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorClipInfo(0).empty());
}

// Wave is missing from the list because it has no clip. Since states without clips are left out,
// an index into animationClips is not a state index.
TEST(AnimatorController, ListsItsClipsInStateOrder) {
  Engine::Runtime rt;
  Rig rig;
  const auto* c = rig.animator->runtimeAnimatorController();
  ASSERT_NE(c, nullptr);
  std::vector<std::string> names;
  for (const auto& clip : c->animationClips) names.push_back(clip->name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Idle", "Walk", "Jump", "Hold", "Run", "Climb", "Grow"}));
  EXPECT_FLOAT_EQ(c->animationClips[2]->length, 0.5f);
  EXPECT_EQ(rig.animator->layerCount(), 1);
  EXPECT_EQ(rig.animator->GetLayerName(0), "Base Layer");
}

// Four wrong calls give two warnings, one for each parameter name. The capture starts before the
// rig is built, so a warning while loading the controller would also upset the count. The float
// written to Walking must not turn the bool on, or the rig would leave Idle.
TEST(AnimatorParameters, MisuseWarnsOncePerParameterAndIsIgnored) {
  Engine::Runtime rt;
  Engine::LogCapture cap;
  Rig rig;
  rig.animator->SetBool("Missing", true);
  rig.animator->SetBool("Missing", true);
  rig.animator->SetFloat("Walking", 1);  // a bool, not a float
  rig.animator->SetFloat("Walking", 1);
  rt.Frame();
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 2u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "'Missing'"));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "'Walking' is a Bool"));
  EXPECT_EQ(rig.State(), "Idle");
  EXPECT_FALSE(rig.animator->HasParameter("Missing"));
  EXPECT_TRUE(rig.animator->HasParameter("Speed"));
}

TEST(AnimatorSpeed, ScalesTimeWithTheAnimatorTheStateAndItsParameter) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->SetFloat("Speed", 3);  // keeps Run
  rig.animator->Play("Run");
  // The factors multiply: 2 from the animator and 0.5 from Rate give 1, so 30 frames bring the
  // time to 0.5. speedMultiplier reports the parameter's share alone, not the product.
  rig.animator->speed = 2;
  rig.animator->SetFloat("Rate", 0.5f);
  rt.Frames(30);
  const auto info = rig.animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(info.speedMultiplier, 0.5f);
}

struct UpdateModeCase {
  const char* name;
  Engine::AnimatorUpdateMode mode;
  float expected;  // normalised time after 30 frames at a time scale of 0
};

class AnimatorUpdateModes : public ::testing::TestWithParam<UpdateModeCase> {};

// At a time scale of 0 the scaled clock stands still and Normal stays at 0, while UnscaledTime
// still gets 1/60 s a frame and plays half of the one-second clip. timeScale is static, not part
// of the rig, so the test puts it back itself.
TEST_P(AnimatorUpdateModes, PickTheClock) {
  Engine::Runtime rt;
  Rig rig;
  rig.animator->updateMode = GetParam().mode;
  rig.animator->Play("Hold");
  Engine::Time::timeScale = 0;
  rt.Frames(30);
  Engine::Time::timeScale = 1;
  EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, GetParam().expected,
              1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AnimatorUpdateModes,
    ::testing::Values(UpdateModeCase{"Normal", Engine::AnimatorUpdateMode::Normal, 0},
                      UpdateModeCase{"UnscaledTime", Engine::AnimatorUpdateMode::UnscaledTime,
                                     0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorCrossFade, BlendsIntoTheStateOverTheGivenTime) {
  Engine::Runtime rt;
  Rig rig;
  // Started at its end, the non-looping Hold keeps the arm still at 60, so the yaw changes through
  // the fade alone: 30 frames at 2 degrees each, 30 after half of them. The 16 frames that follow
  // go one past the end.
  rig.animator->Play("Hold", 0, 1.0f);  // arm at 60
  rig.animator->CrossFadeInFixedTime("Idle", 0.5f);
  rt.Frames(15);  // half way: between 60 and 0
  EXPECT_TRUE(rig.animator->IsInTransition(0));
  EXPECT_NEAR(rig.ArmYaw(), 30.0f, 0.1f);
  rt.Frames(16);
  EXPECT_EQ(rig.State(), "Idle");
  EXPECT_NEAR(rig.ArmYaw(), 0.0f, 1e-3f);
}

}  // namespace

namespace {

// An exit time below 1 is a point passed in each loop, not a threshold that stays met. Ready turns
// true at 0.7, after the point has gone by, so the state waits for the next pass, which lies
// between 1.33 and 1.53.
TEST(AnimatorExitTime, ShortExitTimesOfALoopComeRoundOncePerLoop) {
  Engine::Runtime rt;
  AnimTest::Rig rig("ExitTime.controller.json");
  rt.Frames(42);  // 0.7 of the first loop: past the exit time without the condition
  rig.animator->SetBool("Ready", true);
  rt.Frames(38);  // 1.33: the exit time has not come round again yet
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Spin"));
  rt.Frames(12);  // 1.53
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Done"));
}

TEST(AnimatorExitTime, LongExitTimesWaitForThatManyLoops) {
  Engine::Runtime rt;
  AnimTest::Rig rig("ExitTime.controller.json");
  rig.animator->Play("Long");
  rt.Frames(145);  // 2.42
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Long"));
  rt.Frames(10);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Done"));
}

}  // namespace
