// Touches, keys and the mouse as finger 0, fed through the injection path.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace {
using Engine::Input;
using Engine::TouchPhase;

TouchPhase PhaseOf(int finger) {
  for (const auto& t : Input::touches())
    if (t.fingerId == finger) return t.phase;
  ADD_FAILURE() << "finger " << finger << " not present";
  return TouchPhase::Canceled;
}

TEST(Input, TouchPhasesAcrossFrames) {
  Engine::Runtime rt;
  Input::InjectTouchDown(0, {10, 10});
  rt.Frame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
  rt.Frame();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);
  Input::InjectTouchMove(0, {30, 10});
  rt.Frame();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 20);
  Input::InjectTouchUp(0, {30, 12});
  rt.Frame();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 12);
  rt.Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, AMoveRightAfterTheBeganFrameIsAMove) {
  Engine::Runtime rt;
  Input::InjectTouchDown(0, {10, 10});
  rt.Frame();
  Input::InjectTouchMove(0, {20, 10});
  rt.Frame();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
}

TEST(Input, ATapWithinOneFrameStillShowsItsBeganFrame) {
  Engine::Runtime rt;
  Input::InjectTouchDown(3, {5, 5});
  Input::InjectTouchUp(3, {5, 5});
  rt.Frame();
  EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
  rt.Frame();
  EXPECT_EQ(PhaseOf(3), TouchPhase::Ended);
  rt.Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, MouseIsFingerZeroAndKeysReportEdges) {
  Engine::Runtime rt;
  Input::InjectMouseButton(0, true, {100, 200});
  Input::InjectKey(Engine::KeyCode::Space, true);
  rt.Frame();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKeyDown(Engine::KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(Engine::KeyCode::Space));
  rt.Frame();
  EXPECT_FALSE(Input::GetKeyDown(Engine::KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(Engine::KeyCode::Space));
  Input::InjectMouseMove({150, 200});
  Input::InjectKey(Engine::KeyCode::Space, false);
  rt.Frame();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
  EXPECT_TRUE(Input::GetKeyUp(Engine::KeyCode::Space));
  Input::InjectReleaseAll();
  rt.Frame();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Canceled);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(Input, MouseStaysAMouseWhenNotMappedToTouch) {
  Engine::Runtime rt;
  Input::mouseAsTouch = false;
  Input::InjectMouseButton(0, true, {1, 1});
  rt.Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButton(0));
}

}  // namespace
