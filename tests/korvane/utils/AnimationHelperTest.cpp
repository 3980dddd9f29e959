/*
 * Checks the animator queries and the routine that waits for a clip to end, mostly against a real
 * animator driven by a controller file. The fixture loads that controller and runs one frame, so a
 * test starts in "Idle"; triggers then move it to "Wave" or to a state without a clip, and a
 * further frame is needed before the change can be read. The queries also accept a null animator,
 * and the curve helper needs neither an animator nor a runtime. The waiting tests start routines
 * on a component and step frames until the callback runs or must have stayed silent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/utils/AnimationHelper.h"
#include "Z_External/KorvaneFramework/utils/FunctionHelper.h"
#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

using Korvane::Helper::AnimationHelper;
using Korvane::Helper::FunctionHelper;

namespace {

struct AnimatedFixture : ::testing::Test {
  Engine::Runtime rt;
  // Members are initialised in the order they are declared, so the runtime already exists when
  // this object is created.
  Engine::SceneObject* object = Engine::SceneObject::Create("Dancer");
  Engine::Animator* animator = nullptr;

  void SetUp() override {
    animator = object->AddComponent<Engine::Animator>();
    animator->controller =
        std::string(BODYGUARD_TEST_FIXTURES) + "/fixtures/Helper.controller.json";
    // Brings the animator into its first state; the tests read the current clip without stepping a
    // frame themselves.
    rt.Frame();
  }
};

TEST_F(AnimatedFixture, CurrentClipAndItsName) {
  auto clip = AnimationHelper::GetCurrentPlayedAnimationClip(animator);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "Idle");
  EXPECT_TRUE(AnimationHelper::AnimatorIsPlayingAnimation(animator, clip));
  EXPECT_TRUE(AnimationHelper::AnimatorIsPlayingAnimation(animator, std::string("Idle")));
  // "null" is the name that stands for no clip, so it must not match while "Idle" plays.
  EXPECT_FALSE(AnimationHelper::AnimatorIsPlayingAnimation(animator, std::string("null")));
  EXPECT_FALSE(AnimationHelper::AnimatorIsPlayingAnimation(animator, std::string("Wave")));
}

// Here the current state has no clip. The clip query gives a null pointer, and the name query then
// matches the text "null" and no longer matches "Idle".
TEST_F(AnimatedFixture, NullNameMatchesExactlyWhenNoClipPlays) {
  animator->SetTrigger("Empty");
  rt.Frame();
  EXPECT_EQ(AnimationHelper::GetCurrentPlayedAnimationClip(animator), nullptr);
  EXPECT_TRUE(AnimationHelper::AnimatorIsPlayingAnimation(animator, std::string("null")));
  EXPECT_FALSE(AnimationHelper::AnimatorIsPlayingAnimation(animator, std::string("Idle")));
}

TEST_F(AnimatedFixture, NormalisedTimeAndPlaying) {
  animator->SetTrigger("Go");
  rt.Frame();
  ASSERT_TRUE(AnimationHelper::AnimatorIsPlayingAnimation(animator, std::string("Wave")));
  EXPECT_TRUE(AnimationHelper::AnimatorIsPlaying(animator));
  // Read while "Wave" is already playing, so the later, larger value shows progress within the
  // same clip and not a change of state.
  const float before = AnimationHelper::AnimatorCurrentNormalizedTime(animator);
  rt.Frames(6);
  EXPECT_GT(AnimationHelper::AnimatorCurrentNormalizedTime(animator), before);
  // A bad layer reads as a state of time 0, which counts as playing.
  EXPECT_FLOAT_EQ(AnimationHelper::AnimatorCurrentNormalizedTime(animator, 5), 0.0f);
}

TEST_F(AnimatedFixture, ControllerClipsAndMarkers) {
  EXPECT_EQ(AnimationHelper::GetAllAnimatorAnimations(animator),
            (std::vector<std::string>{"Idle", "Wave", "Done"}));
  EXPECT_TRUE(AnimationHelper::AnimatorContainsAnimation(animator, "Done"));
  EXPECT_FALSE(AnimationHelper::AnimatorContainsAnimation(animator, "Nothing"));
  ASSERT_NE(AnimationHelper::GetAnimationClip(animator, "Wave"), nullptr);
  EXPECT_EQ(AnimationHelper::GetAnimationClip(animator, "Run"), nullptr);
  // Three outcomes are told apart: "Wave" has one marker, "Idle" exists but has none and gives an
  // empty list, and "Run" isn't in the controller and gives no value at all. Callers must test for
  // a value before looking at the list.
  auto markers = AnimationHelper::GetAnimationMarkers(animator, "Wave");
  ASSERT_TRUE(markers.has_value());
  ASSERT_EQ(markers->size(), 1u);
  EXPECT_EQ((*markers)[0].functionName, "Hand");
  EXPECT_TRUE(AnimationHelper::GetAnimationMarkers(animator, "Idle")->empty());
  EXPECT_FALSE(AnimationHelper::GetAnimationMarkers(animator, "Run").has_value());
}

// A null animator gives the same answers as one without a clip: a null clip, a match on "null",
// and empty results. No runtime is needed for that.
TEST(AnimationHelper, MissingAnimatorReadsAsPlayingNothing) {
  EXPECT_EQ(AnimationHelper::GetCurrentPlayedAnimationClip(nullptr), nullptr);
  EXPECT_TRUE(AnimationHelper::AnimatorIsPlayingAnimation(nullptr, std::string("null")));
  EXPECT_TRUE(AnimationHelper::GetAllAnimatorAnimations(nullptr).empty());
  EXPECT_FALSE(AnimationHelper::GetAnimationMarkers(nullptr, "Idle").has_value());
}

// The helper accepts a type of the test's own, as long as it has keys with a time. An empty curve
// lasts 0, and keys at 0, 0.4 and 1.5 give 1.5, the time of the last one.
TEST(AnimationHelper, CurveDurationIsTheLastKeyTime) {
  struct Key {
    float time;
  };
  struct KeyedCurve {
    std::vector<Key> keys;
  };
  EXPECT_EQ(AnimationHelper::GetAnimationCurveDuration(KeyedCurve{}), 0.0f);
  EXPECT_EQ(AnimationHelper::GetAnimationCurveDuration(KeyedCurve{{{0}, {0.4f}, {1.5f}}}), 1.5f);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

TEST_F(AnimatedFixture, WaitForAnimationCallsWhenTheClipChanges) {
  std::vector<std::int64_t> calls;
  std::vector<std::string> args;
  animator->SetTrigger("Go");
  rt.Frame();
  // The routines must start while "Wave" is current, since they wait for the clip that is playing
  // at that point to be replaced.
  ASSERT_TRUE(AnimationHelper::AnimatorIsPlayingAnimation(animator, std::string("Wave")));
  auto* owner = object->AddComponent<Engine::Component>();
  owner->StartRoutine(FunctionHelper::WaitForAnimationAndExecute(
      animator, [&] { calls.push_back(Engine::Time::frameCount); }));
  // The second form passes a stored argument to its callback. Both routines start together, so the
  // loop below needs to watch only one of them.
  owner->StartRoutine(FunctionHelper::WaitForAnimationAndExecute<std::string>(
      animator, [&](std::string s) { args.push_back(s); }, "waved"));
  // Stays at -1 until "Wave" is first seen to be over. It then holds the frame count less one,
  // because the change is noticed only after the frame has run.
  std::int64_t leftWave = -1;
  for (int i = 0; i < 60 && calls.empty(); ++i) {
    rt.Frame();
    if (leftWave < 0 && !AnimationHelper::AnimatorIsPlayingAnimation(animator, std::string("Wave")))
      leftWave = Engine::Time::frameCount - 1;
  }
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(args, std::vector<std::string>{"waved"});
  // Half a second of clip: not before it ended, and soon after.
  EXPECT_GE(calls[0], leftWave);
  // The callback may come at most two frames after the recorded one.
  EXPECT_LE(calls[0], leftWave + 2);
}

// Nothing is triggered, so the animator stays in "Idle" and the awaited change of clip never
// comes. Such a routine goes on waiting without calling back.
TEST_F(AnimatedFixture, WaitForAnimationNeverCallsOnALoopingLastState) {
  bool called = false;
  auto* owner = object->AddComponent<Engine::Component>();
  owner->StartRoutine(FunctionHelper::WaitForAnimationAndExecute(animator, [&] { called = true; }));
  rt.Frames(200);
  EXPECT_FALSE(called);
}

TEST_F(AnimatedFixture, WaitForAnimationEndsQuietlyWhenTheAnimatorGoes) {
  bool called = false;
  // The routine belongs to a separate object, so destroying the animator's object doesn't take its
  // owner away. The routine itself has to notice that the animator is gone, and it then ends
  // without the callback.
  auto* holder = Engine::SceneObject::Create("Holder")->AddComponent<Engine::Component>();
  holder->StartRoutine(
      FunctionHelper::WaitForAnimationAndExecute(animator, [&] { called = true; }));
  rt.Frames(2);
  Engine::Destroy(object);
  rt.Frames(5);
  EXPECT_FALSE(called);
}

#pragma GCC diagnostic pop

}  // namespace
