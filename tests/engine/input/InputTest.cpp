// Touches, keys and the mouse as finger 0, fed through the injection path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"

namespace {
using Engine::GamepadAxis;
using Engine::Input;
using Engine::KeyCode;
using Engine::TouchPhase;

// Looks the finger up by its id, so a test need not know the touch's index. A finger that is not
// there records a failure without ending the test and gives Canceled, so even a test expecting
// Canceled still fails.
TouchPhase PhaseOf(int finger) {
  for (const auto& t : Input::touches())
    if (t.fingerId == finger) return t.phase;
  ADD_FAILURE() << "finger " << finger << " not present";
  return TouchPhase::Canceled;
}

// Injected events show up after the next rt.Frame(), one phase per frame. A finger with no new
// event goes from Began to Stationary by itself.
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
  // The move went from x 10 to x 30 since the frame before, hence a delta of 20.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 20);
  Input::InjectTouchUp(0, {30, 12});
  rt.Frame();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
  // The lift carries its own position: y is 12 here although the last move left it at 10.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 12);
  // Ended is reported for a single frame, then the touch leaves the list.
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

// Both events are queued before the same frame. The lift is held over to the second frame, so game
// code polling once per frame cannot miss the tap.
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

// One press shows up both as finger 0 and as mouse button 0. The test does not set mouseAsTouch,
// so it needs the flag to be on.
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
  // The down edge lasts one frame, while GetKey stays true until the release is injected.
  EXPECT_FALSE(Input::GetKeyDown(Engine::KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(Engine::KeyCode::Space));
  Input::InjectMouseMove({150, 200});
  Input::InjectKey(Engine::KeyCode::Space, false);
  rt.Frame();
  EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
  EXPECT_TRUE(Input::GetKeyUp(Engine::KeyCode::Space));
  // Releasing everything cancels the finger instead of ending it, so a lost touch can be told from
  // a real lift.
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

TEST(VirtualAxes, KeysAndTheLeftStickSteerTheSameAxes) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    float stickX, stickY;
    float horizontal, vertical;
  };
  // Travel is rescaled so that it starts at 0 on the edge of the dead zone and reaches 1 at the
  // rim. The slanted case (0.6, 0.8) has length 1 and comes back unchanged, so the dead zone
  // applies to the stick's length; taken per axis, it would shrink both numbers.
  const float k = 1 - Input::kStickDeadZone;  // the stick's travel past its dead zone
  const Case cases[] = {
      {"nothing", {}, 0, 0, 0, 0},
      {"right arrow", {KeyCode::RightArrow}, 0, 0, 1, 0},
      {"A", {KeyCode::A}, 0, 0, -1, 0},
      {"W and D", {KeyCode::W, KeyCode::D}, 0, 0, 1, 1},
      {"S", {KeyCode::S}, 0, 0, 0, -1},
      {"left and right cancel out", {KeyCode::LeftArrow, KeyCode::RightArrow}, 0, 0, 0, 0},
      {"up arrow and W count once", {KeyCode::UpArrow, KeyCode::W}, 0, 0, 0, 1},
      {"d-pad", {KeyCode::GamepadDpadLeft, KeyCode::GamepadDpadUp}, 0, 0, -1, 1},
      {"stick inside its dead zone", {}, 0.15f, -0.1f, 0, 0},
      {"stick at the rim", {}, 1, 0, 1, 0},
      {"stick half-way up", {}, 0, 0.6f, 0, (0.6f - Input::kStickDeadZone) / k},
      {"stick at the rim, slanted", {}, 0.6f, 0.8f, 0.6f, 0.8f},
      {"a key beats a gentle stick", {KeyCode::LeftArrow}, 0.5f, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys are not released at the end of a case, so each case relies on a new Runtime to start
    // with nothing held.
    Engine::Runtime rt;
    for (KeyCode key : c.keys) Input::InjectKey(key, true);
    Input::InjectGamepadAxis(GamepadAxis::LeftX, c.stickX);
    Input::InjectGamepadAxis(GamepadAxis::LeftY, c.stickY);
    rt.Frame();
    // With LeftArrow held and the stick at 0.5 the result is -1, not the sum -0.5.
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.horizontal, 1e-4);
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.vertical, 1e-4);
  }
}

TEST(VirtualAxes, SubmitAndCancelAnswerToEveryKeyOfTheirKind) {
  const struct {
    KeyCode key;
    const char* button;
  } cases[] = {
      {KeyCode::Return, "Submit"},   {KeyCode::KeypadEnter, "Submit"},  {KeyCode::Space, "Submit"},
      {KeyCode::GamepadA, "Submit"}, {KeyCode::GamepadStart, "Submit"}, {KeyCode::Escape, "Cancel"},
      {KeyCode::GamepadB, "Cancel"}, {KeyCode::GamepadBack, "Cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.key)) + " " + c.button);
    // The other button is checked too, so a key bound to both would be caught.
    const std::string other = std::string(c.button) == "Submit" ? "Cancel" : "Submit";
    Engine::Runtime rt;
    Input::InjectKey(c.key, true);
    rt.Frame();
    EXPECT_TRUE(Input::GetButtonDown(c.button));
    EXPECT_TRUE(Input::GetButton(c.button));
    EXPECT_FALSE(Input::GetButton(other));
    rt.Frame();
    EXPECT_FALSE(Input::GetButtonDown(c.button));
    EXPECT_TRUE(Input::GetButton(c.button));
    Input::InjectKey(c.key, false);
    rt.Frame();
    EXPECT_TRUE(Input::GetButtonUp(c.button));
    EXPECT_FALSE(Input::GetButton(c.button));
  }
}

// Names are case-sensitive: RightArrow is held and would drive "Horizontal", yet "horizontal"
// reads 0. Six lookups of two bad names give two errors, one per name.
TEST(VirtualAxes, UnknownNamesReadNothingAndAreReportedOnce) {
  Engine::Runtime rt;
  Engine::LogCapture cap;
  Input::InjectKey(KeyCode::RightArrow, true);
  rt.Frame();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Input::GetAxisRaw("horizontal"), 0);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
  }
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 2u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "'horizontal'"));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "'Jump'"));
}

TEST(VirtualAxes, LosingTheFocusCentresTheStickAndLiftsTheKeys) {
  Engine::Runtime rt;
  Input::InjectGamepadAxis(GamepadAxis::LeftX, 3);  // beyond the rim: clamped
  Input::InjectKey(KeyCode::W, true);
  rt.Frame();
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 1);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1);
  // No release event for W is injected, so this call alone has to lift the key and centre the
  // stick.
  Input::InjectReleaseAll();
  rt.Frame();
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

}  // namespace
