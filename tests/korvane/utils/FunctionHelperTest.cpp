#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/utils/FunctionHelper.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

using Korvane::Helper::FunctionHelper;
using Queue = FunctionHelper::EExecutionQueue;

namespace {

class Owner : public Engine::Component {};

// Records the frame (and the phase) in which each call arrives.
class Recorder : public Engine::Component {
 public:
  std::vector<std::int64_t> updateFrames;
  void Update() override { updateFrames.push_back(Engine::Time::frameCount); }
};

struct FunctionHelperFixture : ::testing::Test {
  Engine::Runtime rt;
  Engine::SceneObject* object = Engine::SceneObject::Create("Owner");
  Owner* owner = object->AddComponent<Owner>();
  std::vector<std::int64_t> calls;  // frame count at each call

  Korvane::Helper::DelayedFunction<> Record() {
    return [this] { calls.push_back(Engine::Time::frameCount); };
  }
};

struct FramesCase {
  int frames;
  Queue queue;
  std::int64_t callFrame;  // frame count at the call; routines start before frame 0
};

class FramesDelay : public FunctionHelperFixture,
                    public ::testing::WithParamInterface<FramesCase> {};

TEST_P(FramesDelay, CallsInTheExpectedFrame) {
  const FramesCase& c = GetParam();
  owner->StartRoutine(FunctionHelper::WaitForFramesAndExecute(c.frames, Record(), c.queue));
  rt.Frames(8);
  EXPECT_EQ(calls, std::vector<std::int64_t>{c.callFrame});
}

// Started between frames, before frame 0 runs: with eUpdate the call comes
// frameToWait frames later (at least one); end-of-frame and physics-step queues
// take frameToWait + 1 phases, the first of them inside frame 0 (the first
// physics step of 0.02 s comes in frame 1 at 60 frames per second).
INSTANTIATE_TEST_SUITE_P(
    Table, FramesDelay,
    ::testing::Values(FramesCase{0, Queue::eUpdate, 0}, FramesCase{1, Queue::eUpdate, 0},
                      FramesCase{3, Queue::eUpdate, 2}, FramesCase{-5, Queue::eUpdate, 0},
                      FramesCase{0, Queue::eEndOfFrame, 0}, FramesCase{2, Queue::eEndOfFrame, 2},
                      FramesCase{0, Queue::eFixedUpdate, 1}));

TEST_F(FunctionHelperFixture, EndOfFrameZeroCallsAtTheEndOfTheCurrentFrame) {
  // Started from inside a frame (an Update), the call comes in that same frame.
  struct Starter : Engine::Component {
    std::vector<std::int64_t>* calls = nullptr;
    bool started = false;
    void Update() override {
      if (started) return;
      started = true;
      StartRoutine(FunctionHelper::WaitForFramesAndExecute(
          0, [this] { calls->push_back(Engine::Time::frameCount); }, Queue::eEndOfFrame));
    }
  };
  auto* s = object->AddComponent<Starter>();
  s->calls = &calls;
  rt.Frame();
  EXPECT_EQ(calls, std::vector<std::int64_t>{0});
}

TEST_F(FunctionHelperFixture, SecondsDelayUsesScaledTime) {
  owner->StartRoutine(FunctionHelper::WaitForSecondsAndExecute(0.5f, Record()));
  // 0.5 s at 60 frames per second: about frame 30, not much earlier or later.
  rt.Frames(40);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_GE(calls[0], 28);
  EXPECT_LE(calls[0], 31);
}

TEST_F(FunctionHelperFixture, SecondsDelayNeverCallsWithTimeScaleZero) {
  Engine::Time::timeScale = 0;
  owner->StartRoutine(FunctionHelper::WaitForSecondsAndExecute(0.5f, Record()));
  rt.Frames(120);
  EXPECT_TRUE(calls.empty());
  Engine::Time::timeScale = 1;
}

TEST_F(FunctionHelperFixture, RealtimeDelayCallsWithTimeScaleZero) {
  Engine::Time::timeScale = 0;
  owner->StartRoutine(FunctionHelper::WaitForRealtimeAndExecute(0.5f, Record()));
  rt.Frames(40);
  Engine::Time::timeScale = 1;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_GE(calls[0], 28);
  EXPECT_LE(calls[0], 31);
}

TEST_F(FunctionHelperFixture, NoCallAfterTheOwnerIsDestroyed) {
  owner->StartRoutine(FunctionHelper::WaitForFramesAndExecute(5, Record()));
  owner->StartRoutine(FunctionHelper::WaitForSecondsAndExecute(0.2f, Record()));
  owner->StartRoutine(FunctionHelper::WaitForRealtimeAndExecute(0.2f, Record()));
  rt.Frames(2);
  Engine::Destroy(object);
  rt.Frames(60);
  EXPECT_TRUE(calls.empty());
}

TEST_F(FunctionHelperFixture, NoCallWhileTheOwnerIsDeactivated) {
  owner->StartRoutine(FunctionHelper::WaitForFramesAndExecute(5, Record()));
  rt.Frame();
  object->SetActive(false);
  rt.Frames(10);
  object->SetActive(true);
  rt.Frames(10);
  EXPECT_TRUE(calls.empty());
}

TEST_F(FunctionHelperFixture, ArgumentsAreCapturedAtCreation) {
  std::vector<std::string> got;
  std::string text = "before";
  int number = 1;
  owner->StartRoutine(FunctionHelper::WaitForFramesAndExecute<std::string, int, float>(
      2,
      [&](std::string s, int i, float f) {
        got.push_back(s + std::to_string(i) + std::to_string(f));
      },
      text, number, 0.5f));
  owner->StartRoutine(FunctionHelper::WaitForSecondsAndExecute(
      0.1f, [&](int i) { got.push_back("one" + std::to_string(i)); }, number));
  owner->StartRoutine(FunctionHelper::WaitForRealtimeAndExecute(
      0.1f, [&](int i, char c) { got.push_back("two" + std::to_string(i) + c); }, number, 'x',
      Queue::eEndOfFrame));
  text = "after";
  number = 2;
  rt.Frames(30);
  EXPECT_EQ(got, (std::vector<std::string>{"before10.500000", "one1", "two1x"}));
}

TEST_F(FunctionHelperFixture, RoutineEndsOneFrameAfterTheCall) {
  Engine::Routine r = FunctionHelper::WaitForFramesAndExecute(1, Record());
  // Stepped by hand, whatever it yields: wait, call, one more frame, end.
  EXPECT_TRUE(r.Step());  // the one phase
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(r.Step());  // the call, then the extra frame
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(r.Step());
}

TEST_F(FunctionHelperFixture, YieldLerpFeedsEveryFrameAndEndsOnEnd) {
  std::vector<float> values;
  std::vector<std::int64_t> endFrames;
  std::int64_t lastValueFrame = -1;
  Engine::Time::deltaTime = 1.0f / 60;
  owner->StartRoutine(FunctionHelper::YieldLerp(
      2.0f, 4.0f, 0.1f,
      [&](float v) {
        values.push_back(v);
        lastValueFrame = Engine::Time::frameCount;
      },
      [&] { endFrames.push_back(Engine::Time::frameCount); }));
  // The first value comes in the starting step.
  ASSERT_EQ(values.size(), 1u);
  EXPECT_NEAR(values[0], 2.0f + 2.0f / 6, 1e-4f);
  rt.Frames(20);
  ASSERT_GE(values.size(), 6u);
  EXPECT_LE(values.size(), 7u);
  EXPECT_EQ(values.back(), 4.0f);
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
  ASSERT_EQ(endFrames.size(), 1u);
  EXPECT_EQ(endFrames[0], lastValueFrame + 1);
}

TEST_F(FunctionHelperFixture, YieldLerpWithoutDurationJumpsToTheEnd) {
  std::vector<float> values;
  bool ended = false;
  owner->StartRoutine(FunctionHelper::YieldLerp(
      1, 3, 0, [&](float v) { values.push_back(v); }, [&] { ended = true; }));
  rt.Frames(2);
  EXPECT_EQ(values, std::vector<float>{3});
  EXPECT_TRUE(ended);
  // No end callback is fine too.
  owner->StartRoutine(
      FunctionHelper::YieldLerp(1, 3, 0.05f, [&](float v) { values.push_back(v); }));
  rt.Frames(10);
  EXPECT_EQ(values.back(), 3);
}

}  // namespace
