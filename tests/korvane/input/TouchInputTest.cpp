// Finger state fed by the touch handler: frame bits, positions, the UI
// filter and pauses.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/input/MobileInput.h"
#include "Z_External/KorvaneFramework/input/TouchEventsHandler.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace {
using Engine::Input;
using Korvane::Mobile::Touch::MobileInput;
using Korvane::Mobile::Touch::TouchEventsHandler;

class TouchInput : public ::testing::Test {
 protected:
  // The finger state in MobileInput is static and outlives a test, so it is reset before the
  // runtime is built as well as after it is gone. No test then sees fingers left down by another.
  TouchInput() {
    MobileInput::ResetForTests();
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    rt = std::make_unique<Engine::Runtime>(o);
  }
  ~TouchInput() override {
    // The runtime goes first, taking any handler component with it, and the reset then clears
    // whatever that teardown left in the static state.
    rt.reset();
    MobileInput::ResetForTests();
  }
  void WithHandler() {
    // The frame after adding the component gives the handler its start-up before a test injects
    // its first touch.
    Engine::SceneObject::Create("Touch")->AddComponent<TouchEventsHandler>();
    rt->Frame();
  }
  void WithButtonScene() {
    // A failed ASSERT only returns from this helper; the calling test carries on without the
    // scene. The scene brings its own "Touch" object with a handler, so tests that use it must not
    // call WithHandler as well, since a second handler is refused.
    ASSERT_TRUE(
        Engine::SceneManager::LoadScene(BODYGUARD_TEST_FIXTURES "/fixtures/ButtonScene.json"));
    rt->Frame();
  }
  std::unique_ptr<Engine::Runtime> rt;
};

// Drives MobileInput directly, with no handler. A tap shorter than a frame must not be lost: both
// calls come before one Tick, which publishes the pressed and the release bit together, while the
// finger already counts as up. The next Tick has nothing new and clears both bits, so each lasts
// one frame.
TEST_F(TouchInput, StartAndFinishInOneFrameSetBothBits) {
  MobileInput::StartTouchInteraction({10, 10}, 0);
  MobileInput::FinishTouchInteraction({12, 10}, 0);
  MobileInput::Tick(0);
  EXPECT_TRUE(MobileInput::IsFingerFramePressed(0));
  EXPECT_TRUE(MobileInput::IsFingerFrameRelease(0));
  EXPECT_FALSE(MobileInput::IsFingerPressing(0));
  MobileInput::Tick(0);
  EXPECT_FALSE(MobileInput::IsFingerFramePressed(0));
  EXPECT_FALSE(MobileInput::IsFingerFrameRelease(0));
}

TEST_F(TouchInput, HandlerFeedsPositionsFrameByFrame) {
  WithHandler();
  int pressed = 0, released = 0;
  std::size_t releasedPositions = 0;
  MobileInput::OnFingerPressed += Korvane::Callback<int>::FromFunction([&](int) { ++pressed; });
  MobileInput::OnFingerReleased +=
      Korvane::Callback<int, const MobileInput::FingerData&>::FromFunction(
          [&](int, const MobileInput::FingerData& d) {
            ++released;
            releasedPositions = d.positions.size();
          });
  Input::InjectTouchDown(0, {100, 100});
  rt->Frame();
  EXPECT_TRUE(MobileInput::IsFingerPressing(0));
  EXPECT_TRUE(MobileInput::IsFingerFramePressed(0));
  EXPECT_EQ(MobileInput::GetFingerFrameOffset(0), Engine::Vec2(0, 0));  // one position only
  EXPECT_EQ(MobileInput::GetFingerPressCount(), 1);
  // The frame offset is the newest position minus the one before it: (130, 90) - (100, 100) = (30,
  // -10). The pressed bit belongs to the first frame only and is gone by now.
  Input::InjectTouchMove(0, {130, 90});
  rt->Frame();
  EXPECT_FALSE(MobileInput::IsFingerFramePressed(0));
  EXPECT_EQ(MobileInput::GetFingerFrameOffset(0), Engine::Vec2(30, -10));
  EXPECT_EQ(MobileInput::GetCurrentFingerPosition(0, true), Engine::Vec2(130, 90));
  rt->Frame();  // stationary still records a position
  EXPECT_EQ(MobileInput::GetFingerFrameOffset(0), Engine::Vec2(0, 0));
  Input::InjectTouchUp(0, {140, 90});
  rt->Frame();
  EXPECT_TRUE(MobileInput::IsFingerFrameRelease(0));
  EXPECT_FALSE(MobileInput::IsFingerPressing(0));
  // With true the query answers only for a finger that is down and gives (0, 0) otherwise; with
  // false it still returns the last recorded point after the release.
  EXPECT_EQ(MobileInput::GetCurrentFingerPosition(0, true), Engine::Vec2(0, 0));
  EXPECT_EQ(MobileInput::GetCurrentFingerPosition(0, false), Engine::Vec2(140, 90));
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(released, 1);
  // Four frames fed a position (down, move, stationary, up), yet the release hands over just two.
  EXPECT_EQ(releasedPositions, 2u);  // the release point and the one before
}

TEST_F(TouchInput, AFingerHeldForManyFramesKeepsItsPositionsBounded) {
  WithHandler();
  Input::InjectTouchDown(0, {0, 0});
  rt->Frame();
  // Odd frames move the finger and even frames leave it still, so both ways of recording a
  // position are held to the limit. The last move is at i = 599 and frame 600 is stationary, which
  // is why the checks below expect x = 599 and a zero offset.
  for (int i = 1; i <= 600; ++i) {
    if (i % 2) Input::InjectTouchMove(0, {static_cast<float>(i), 5});  // else stationary
    rt->Frame();
    // ASSERT rather than EXPECT stops at the first frame over the limit instead of repeating the
    // failure for the rest of the loop.
    ASSERT_LE(MobileInput::GetFingerData(0)->positions.size(),
              MobileInput::FingerData::keptPositionCount)
        << "frame " << i;
  }
  // What the positions are read for still reads right.
  EXPECT_EQ(MobileInput::GetCurrentFingerPosition(0, true), Engine::Vec2(599, 5));
  EXPECT_EQ(MobileInput::GetFingerFrameOffset(0), Engine::Vec2(0, 0));  // stationary frame
  Input::InjectTouchMove(0, {610, 8});
  rt->Frame();
  // Dropping old positions must keep the latest one, as the offset needs it: (610, 8) - (599, 5) =
  // (11, 3).
  EXPECT_EQ(MobileInput::GetFingerFrameOffset(0), Engine::Vec2(11, 3));
  // A new press starts from its own position only.
  Input::InjectTouchUp(0, {610, 8});
  rt->Frame();
  Input::InjectTouchDown(0, {1, 1});
  rt->Frame();
  // If positions of the earlier press survived, the first offset here would be a jump from (610,
  // 8) to (1, 1) instead of zero.
  EXPECT_EQ(MobileInput::GetFingerData(0)->positions.size(), 1u);
  EXPECT_EQ(MobileInput::GetFingerFrameOffset(0), Engine::Vec2(0, 0));
}

TEST_F(TouchInput, FourthFingerIsInvisibleAndBadCallsAreRefused) {
  WithHandler();
  // Finger ids count from 0, so 3 is the fourth finger. It is left out of the press count as well
  // as of the per-finger queries.
  Input::InjectTouchDown(3, {1, 1});
  rt->Frame();
  EXPECT_FALSE(MobileInput::IsFingerPressing(3));
  EXPECT_FALSE(MobileInput::IsFingerFramePressed(3));
  EXPECT_EQ(MobileInput::GetFingerPressCount(), 0);
  Engine::LogCapture cap;
  // Finger 1 was never started, so there is no interaction to continue or finish. The refused
  // finish must not raise a release bit either, or listeners would see a release without a press.
  MobileInput::ContinueTouchInteraction({1, 1}, 1);
  MobileInput::FinishTouchInteraction({1, 1}, 1);
  // The logger is off unless its settings asset enables it; the calls change nothing either way.
  EXPECT_FALSE(MobileInput::IsFingerPressing(1));
  EXPECT_FALSE(MobileInput::IsFingerFrameRelease(1));
}

TEST_F(TouchInput, CancelledTouchKeepsPressingUntilPauseClearsIt) {
  WithHandler();
  Input::InjectTouchDown(1, {5, 5});
  rt->Frame();
  // A cancel is not turned into a finish, so the finger goes on counting as pressed. The pause
  // then clears it silently: neither the release nor the pressed bit is set, so code waiting for a
  // release will not get one this way.
  Input::InjectTouchCancel(1);
  rt->Frame();
  EXPECT_TRUE(MobileInput::IsFingerPressing(1));
  Engine::Application::NotifyPause(true);
  rt->Frame();
  EXPECT_FALSE(MobileInput::IsFingerPressing(1));
  EXPECT_FALSE(MobileInput::IsFingerFrameRelease(1));
  EXPECT_FALSE(MobileInput::IsFingerFramePressed(1));
}

TEST_F(TouchInput, SecondHandlerIsRefused) {
  WithHandler();
  auto* second = Engine::SceneObject::Create("Touch2");
  second->AddComponent<TouchEventsHandler>();
  rt->Frames(2);
  // Only the extra component is removed; its scene object stays, which is why the pointer can
  // still be used after the frames have run.
  EXPECT_EQ(second->GetComponent<TouchEventsHandler>(), nullptr);
}

TEST_F(TouchInput, TouchBeginningOnTheUiStartsOnceItSlidesOff) {
  WithButtonScene();
  Input::InjectTouchDown(0, {100, 100});  // on the 200 px button at the corner
  rt->Frame();
  EXPECT_FALSE(MobileInput::IsFingerPressing(0));
  // The interaction begins on the frame the finger leaves the button, not when it touched the
  // screen, so the pressed bit appears here, on a move.
  Input::InjectTouchMove(0, {400, 400});
  rt->Frame();
  EXPECT_TRUE(MobileInput::IsFingerPressing(0));
  EXPECT_TRUE(MobileInput::IsFingerFramePressed(0));
}

TEST_F(TouchInput, StopWhenOverUiReleasesOnTheButtonAndRestartsAfter) {
  WithButtonScene();
  // The flag is set before any touch, and on the handler that came with the scene.
  Engine::SceneObject::Find("Touch")
      ->GetComponent<TouchEventsHandler>()
      ->stopInteractionWhenOverUI = true;
  Input::InjectTouchDown(0, {400, 400});
  rt->Frame();
  ASSERT_TRUE(MobileInput::IsFingerPressing(0));
  // The finger is still on the screen, but sliding onto the button ends the interaction with an
  // ordinary release bit. Sliding off again counts as a new press with its own pressed bit, so one
  // physical touch can give several press and release pairs.
  Input::InjectTouchMove(0, {100, 100});
  rt->Frame();
  EXPECT_FALSE(MobileInput::IsFingerPressing(0));
  EXPECT_TRUE(MobileInput::IsFingerFrameRelease(0));
  Input::InjectTouchMove(0, {500, 500});
  rt->Frame();
  EXPECT_TRUE(MobileInput::IsFingerPressing(0));
  EXPECT_TRUE(MobileInput::IsFingerFramePressed(0));
}

TEST_F(TouchInput, ForcedInteractionStartsOnTheUi) {
  WithButtonScene();
  Engine::SceneObject::Find("Touch")
      ->GetComponent<TouchEventsHandler>()
      ->forceInteractionWhenOverUI = true;
  // The same point on the button that is ignored by default starts an interaction at once when
  // forced.
  Input::InjectTouchDown(0, {100, 100});
  rt->Frame();
  EXPECT_TRUE(MobileInput::IsFingerPressing(0));
}

}  // namespace
