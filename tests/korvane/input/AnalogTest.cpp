// The analog sticks' placement, shape, range and default-value rules.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/input/MobileInput.h"
#include "Z_External/KorvaneFramework/input/OneAxisAnalog.h"
#include "Z_External/KorvaneFramework/input/TouchEventsHandler.h"
#include "Z_External/KorvaneFramework/input/TwoAxisAnalog.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace {
using Korvane::Mobile::Touch::MobileInput;
using namespace Korvane::Touch::Analog;
using Engine::Input;
using Engine::Vec2;

// The sides differ on purpose: code that mixed up width and height would give wrong values on a
// square-insensitive check such as the circle test.
constexpr float kW = 1000, kH = 2000;

class Sticks : public ::testing::Test {
 protected:
  // MobileInput keeps static state, so it is cleared before the runtime starts, and again after
  // the runtime is gone. The closing frame lets the new components run once before a test injects
  // input.
  Sticks() {
    MobileInput::ResetForTests();
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    o.width = static_cast<int>(kW);
    o.height = static_cast<int>(kH);
    rt = std::make_unique<Engine::Runtime>(o);
    Engine::SceneObject::Create("Touch")
        ->AddComponent<Korvane::Mobile::Touch::TouchEventsHandler>();
    auto* o2 = Engine::SceneObject::Create("Stick");
    two = o2->AddComponent<TwoAxisAnalog>();
    one = o2->AddComponent<OneAxisAnalog>();
    rt->Frame();
  }
  ~Sticks() override {
    rt.reset();
    MobileInput::ResetForTests();
  }
  // Normalised screen point to pixels.
  static Vec2 Px(float x, float y) { return {x * kW, y * kH}; }
  // Injected input is only seen by the sticks when a frame runs, so each helper pairs the
  // injection with one frame. Values can be read as soon as the helper returns.
  void Down(float x, float y) {
    Input::InjectTouchDown(0, Px(x, y));
    rt->Frame();
  }
  void Move(float x, float y) {
    Input::InjectTouchMove(0, Px(x, y));
    rt->Frame();
  }
  // The release is reported at pixel (0, 0) wherever the finger was; no test expects a stick value
  // derived from that point.
  void Up() {
    Input::InjectTouchUp(0, {0, 0});
    rt->Frame();
  }
  std::unique_ptr<Engine::Runtime> rt;
  TwoAxisAnalog* two = nullptr;
  OneAxisAnalog* one = nullptr;
};

void ExpectVec(Vec2 a, Vec2 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(Sticks, AdaptiveRectangleFromTouchDownToFullDeflection) {
  Down(0.3f, 0.4f);
  EXPECT_TRUE(two->IsInterracting());
  ExpectVec(two->GetAnalogValue(), {0, 0});
  Move(0.5f, 0.4f);
  ExpectVec(two->GetAnalogValue(), {1, 0});
  Move(0.9f, 0.1f);
  ExpectVec(two->GetAnalogValue(), {1, -1});
  Move(0.2f, 0.4f);  // half way to the left edge
  ExpectVec(two->GetAnalogValue(), {-0.5f, 0});
}

// The centre trails the finger by one half-extent: at 0.8 it is pulled to 0.8 - 0.2 = 0.6. Moving
// back to 0.7 then reads (0.7 - 0.6) / 0.2 = 0.5, where a centre left at 0.3 would still give a
// clamped 1.
TEST_F(Sticks, DynamicPlacementDragsTheCentreAlong) {
  two->analogPlacement = AnalogPlacement::eDynamic;
  Down(0.3f, 0.5f);
  Move(0.8f, 0.5f);  // far past the right edge
  ExpectVec(two->GetAnalogValue(), {1, 0});
  EXPECT_NEAR(two->cachedCenter.x, 0.6f, 1e-5f);
  Move(0.7f, 0.5f);  // reversing answers at once
  EXPECT_NEAR(two->GetAnalogValue().x, 0.5f, 1e-4f);
}

TEST_F(Sticks, CircleNeverExceedsUnitLength) {
  two->stickShape = TwoAxisAnalog::eCircle;
  two->Awake();  // a circle derives its vertical size from the horizontal one
  Down(0.5f, 0.5f);
  // 0.2 of the width is 200 pixels, and 200 pixels are 0.1 of the height, hence the kW / kH
  // factor. The raw offset is (1, 1) with length 1.414, and scaling it to length 1 gives 0.7071 on
  // both axes.
  Move(0.7f, 0.5f + 0.2f * kW / kH);  // the corner of the square around the circle
  const Vec2 v = two->GetAnalogValue();
  EXPECT_NEAR(v.x, 0.7071f, 1e-3f);
  EXPECT_NEAR(v.y, 0.7071f, 1e-3f);
  EXPECT_TRUE(two->automaticSizeOnYAxis);
}

TEST_F(Sticks, OnlyFingerZeroSteersAndReleaseGivesTheDefault) {
  Down(0.5f, 0.5f);
  // A second finger this far from the centre would give full deflection if it were allowed to
  // steer, so the zero after finger 0 lifts proves that it is ignored.
  Input::InjectTouchDown(1, Px(0.9f, 0.9f));
  rt->Frame();
  Up();  // finger 0 lifts, finger 1 stays
  EXPECT_FALSE(two->IsInterracting());
  ExpectVec(two->GetAnalogValue(), {0, 0});
  // After a release the field currentStickPosition means different things in the two classes. Code
  // that needs the resting value should go through GetAnalogValue, which returns the default for
  // both.
  EXPECT_EQ(one->currentStickPosition, 0.0f);        // the one-axis stick resets
  EXPECT_NE(two->currentStickPosition, Vec2(0, 0));  // the two-axis stick keeps its last position
}

TEST(AnalogDefault, RulesTable) {
  struct Case {
    EDefaultValueReturn rule;
    float expected;
  };
  // The arguments are minimum, maximum and centre, here -2, 4 and 1. The specific value 7 lies
  // outside that range, so it cannot be mistaken for another rule's result and is shown to be
  // returned unclamped.
  const Case cases[] = {
      {eReturnMin, -2}, {eReturnMax, 4}, {eReturnCenter, 1}, {eReturnSpecific, 7}};
  for (const Case& c : cases) {
    FloatDefaultAnalogValue d;
    d.defaultReturnRule = c.rule;
    d.defaultValue = 7;
    EXPECT_EQ(d.GetDefaultValue(-2, 4, 1), c.expected);
  }
}

TEST_F(Sticks, OneAxisFixedAndDynamic) {
  one->analogPlacement = AnalogPlacement::eFixed;
  // A fixed stick answers at touch-down, since its centre does not follow the finger: 0.65 reads
  // 0.5 at once, where an adaptive stick would start at zero. The 0.9 on the vertical axis has no
  // influence on a horizontal stick.
  Down(0.65f, 0.9f);
  EXPECT_NEAR(one->GetAnalogValue(), 0.5f, 1e-4f);
  Up();
  EXPECT_EQ(one->GetAnalogValue(), 0.0f);
  // Placement and axis are switched between touches, so the next Down sets up its centre under the
  // new rules.
  one->analogPlacement = AnalogPlacement::eDynamic;
  one->analogType = OneAxisAnalog::eVertical;
  Down(0.5f, 0.5f);
  Move(0.5f, 0.1f);  // 0.4 down with a 0.3 half-extent drags the centre to 0.4
  EXPECT_NEAR(one->cachedCenter, 0.4f, 1e-5f);
  EXPECT_NEAR(one->GetAnalogValue(), -1.0f, 1e-4f);
}

// A key held reads as a finger dragged to the stick's edge in that
// direction, whatever the placement and the finger's history.
TEST_F(Sticks, KeysAndTheGamepadPushTheStickAsAFingerWould) {
  struct Case {
    const char* name;
    TwoAxisAnalog::EStickShape shape;
    Engine::KeyCode key1, key2;
    float padX, padY;
    Vec2 expected;
    float oneAxis;  // the horizontal one-axis stick has no circle to keep to
  };
  using Engine::KeyCode;
  // W and A together give (-1, 1) on a rectangle, but a circle scales that to unit length. The
  // one-axis stick reads -1 in both cases.
  const Case cases[] = {
      {"right arrow", TwoAxisAnalog::eRect, KeyCode::RightArrow, KeyCode::None, 0, 0, {1, 0}, 1},
      {"W and A", TwoAxisAnalog::eRect, KeyCode::W, KeyCode::A, 0, 0, {-1, 1}, -1},
      {"W and A on a circle",
       TwoAxisAnalog::eCircle,
       KeyCode::W,
       KeyCode::A,
       0,
       0,
       {-0.7071f, 0.7071f},
       -1},
      {"the pad's stick down",
       TwoAxisAnalog::eRect,
       KeyCode::None,
       KeyCode::None,
       0,
       -1,
       {0, -1},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    two->stickShape = c.shape;
    for (KeyCode k : {c.key1, c.key2}) Input::InjectKey(k, true);
    Input::InjectGamepadAxis(Engine::GamepadAxis::LeftX, c.padX);
    Input::InjectGamepadAxis(Engine::GamepadAxis::LeftY, c.padY);
    rt->Frame();
    EXPECT_TRUE(two->IsInterracting());
    const Vec2 v = two->GetAnalogValue();
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
    // The two-axis stick is active in every case, but the horizontal one stays idle when the input
    // is purely vertical, as with the pad pushed down.
    EXPECT_EQ(one->IsInterracting(), c.oneAxis != 0);
    EXPECT_NEAR(one->GetAnalogValue(), c.oneAxis, 1e-3f);
    // Releasing everything and running a frame returns the sticks to rest, so no key or pad value
    // carries over into the next case.
    Input::InjectReleaseAll();
    rt->Frame();
    EXPECT_FALSE(two->IsInterracting());
    ExpectVec(two->GetAnalogValue(), {0, 0});
  }
}

TEST_F(Sticks, AFingerOutranksTheKeysAndTheKeysCanBeSwitchedOff) {
  Input::InjectKey(Engine::KeyCode::LeftArrow, true);
  Down(0.5f, 0.5f);
  ExpectVec(two->GetAnalogValue(), {0, 0});  // the finger's fresh centre, not the key
  // The finger is 0.1 from its centre with a half-extent of 0.2, hence 0.5. The held left arrow
  // would have given -1.
  Move(0.6f, 0.5f);
  ExpectVec(two->GetAnalogValue(), {0.5f, 0});
  Up();
  ExpectVec(two->GetAnalogValue(), {-1, 0});  // finger gone, the key still held
  // The key is still held here, so only the switch can explain why both sticks go idle on the next
  // frame.
  two->readKeysAndGamepad = false;
  one->readKeysAndGamepad = false;
  rt->Frame();
  EXPECT_FALSE(two->IsInterracting());
  EXPECT_FALSE(one->IsInterracting());
}

// Reads the sticks in its Update, as the game's controllers do.
class StickReader : public Engine::Component {
 public:
  // The references are filled in after this component exists, so Update tests them before use.
  Engine::Ref<TwoAxisAnalog> two;
  Engine::Ref<OneAxisAnalog> one;
  // 9 lies outside the sticks' -1 to 1 range, so a reader that never ran cannot match a real stick
  // value.
  Vec2 seenTwo{9, 9};
  float seenOne = 9;
  void Update() override {
    if (two) seenTwo = two->GetAnalogValue();
    if (one) seenOne = one->GetAnalogValue();
  }
};

TEST(StickOrder, AControllerMadeBeforeTheSticksReadsThisFramesValue) {
  MobileInput::ResetForTests();
  {
    // The inner scope destroys the runtime before the final ResetForTests, the same order the
    // fixture's destructor keeps.
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    o.width = static_cast<int>(kW);
    o.height = static_cast<int>(kH);
    Engine::Runtime rt(o);
    // The game's scene first, the input's scene after it.
    Engine::SceneManager::SetActiveScene(Engine::SceneManager::CreateScene("Game"));
    auto* reader = Engine::SceneObject::Create("Guard")->AddComponent<StickReader>();
    Engine::SceneManager::SetActiveScene(Engine::SceneManager::CreateScene("Input"));
    Engine::SceneObject::Create("Touch")
        ->AddComponent<Korvane::Mobile::Touch::TouchEventsHandler>();
    auto* sticks = Engine::SceneObject::Create("Sticks");
    reader->two = sticks->AddComponent<TwoAxisAnalog>();
    reader->one = sticks->AddComponent<OneAxisAnalog>();
    rt.Frame();
    Input::InjectTouchDown(0, {0.5f * kW, 0.5f * kH});
    rt.Frame();
    // Each step gives a different value, on the two-axis stick 0.25, 0.5 and -0.25. A reader
    // running before the sticks would hold the previous frame's value and fail the comparison.
    for (float x : {0.55f, 0.6f, 0.45f}) {
      Input::InjectTouchMove(0, {x * kW, 0.5f * kH});
      rt.Frame();
      EXPECT_EQ(reader->seenTwo, reader->two->GetAnalogValue()) << x;
      EXPECT_EQ(reader->seenOne, reader->one->GetAnalogValue()) << x;
    }
    EXPECT_LT(reader->seenTwo.x, 0.0f);  // the last move went left of the centre
  }
  MobileInput::ResetForTests();
}

}  // namespace
