// The game's in-level panel: the life text pulses on every change, a change
// during a pulse starts it over, a drop also shakes and flashes it, and the
// element always ends as the scene made it.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/BodyguardLevelPanel.h"
#include "tests/game/level/StarRig.h"

using Engine::Vec3;
using namespace GameTest;

namespace {

// Builds a panel by hand with its life text, maximum, slider and pulse element. The object stays
// inactive while it is wired and is switched on last, so the panel never goes active with a
// missing reference or an empty curve.
class LifePanel : public ::testing::Test {
 protected:
  LifePanel() {
    auto* o = Engine::RectTransform::CreateObject("LevelPanel");
    o->SetActive(false);
    auto* life = Engine::RectTransform::CreateObject("Life", o->transform());
    lifeText = life->AddComponent<Engine::Text>();
    auto* maxLife = Engine::RectTransform::CreateObject("MaxLife", o->transform());
    maxLifeText = maxLife->AddComponent<Engine::Text>();
    auto* sliderObject = Engine::RectTransform::CreateObject("LifeSlider", o->transform());
    slider = sliderObject->AddComponent<Engine::Slider>();
    panel = o->AddComponent<BodyguardLevelPanel>();
    panel->lifePointText = life;
    panel->maxLifePointText = maxLife;
    panel->lifeSlider = slider;
    panel->pulseElement = static_cast<Engine::RectTransform*>(life->transform());
    // Scale 1 at both ends and 2 in the middle. The tests meet the peak about 0.25 s into a pulse,
    // so one pulse runs through this curve in about half a second.
    panel->pulseCurve.keys = {{0, 1}, {0.5f, 2}, {1, 1}};
    o->SetActive(true);
  }
  float Scale() const { return panel->pulseElement->localScale().x; }

  // Declared before the pointers and built before the constructor body, which already creates
  // scene objects.
  Engine::Runtime rt;
  BodyguardLevelPanel* panel = nullptr;
  Engine::Text* lifeText = nullptr;
  Engine::Text* maxLifeText = nullptr;
  Engine::Slider* slider = nullptr;
};

// No life point is set here: the first frame alone starts a pulse. The end is compared exactly, so
// a scale left slightly off 1 fails.
TEST_F(LifePanel, TheFirstFramePulsesAndThePulseEndsAtScaleOne) {
  rt.Frame();
  EXPECT_GT(Scale(), 1.0f);
  RunSeconds(rt, 0.25f);
  EXPECT_NEAR(Scale(), 2.0f, 0.1f);
  RunSeconds(rt, 0.3f);
  EXPECT_EQ(panel->pulseElement->localScale(), Vec3(1));
  RunSeconds(rt, 0.5f);
  EXPECT_EQ(panel->pulseElement->localScale(), Vec3(1));
}

TEST_F(LifePanel, AChangeDuringAPulseStartsItOver) {
  rt.Frame();
  // About 0.6 along the curve, where the scale is near 1.8. Only a restart can bring it under 1.1
  // in the next frame.
  RunSeconds(rt, 0.3f);
  panel->SetLifePoint("2");
  rt.Frame();
  EXPECT_LT(Scale(), 1.1f);  // back at the start of the curve
  RunSeconds(rt, 0.3f);      // past the end of the first pulse
  // The first pulse would have ended by now at scale 1, while the restarted one is just past its
  // peak.
  EXPECT_GT(Scale(), 1.5f);
  RunSeconds(rt, 0.25f);
  EXPECT_EQ(panel->pulseElement->localScale(), Vec3(1));
  // An unchanged text starts nothing.
  RunSeconds(rt, 0.2f);
  EXPECT_EQ(panel->pulseElement->localScale(), Vec3(1));
}

TEST_F(LifePanel, ClosingThePanelMidPulseLeavesTheElementAtScaleOne) {
  rt.Frame();
  RunSeconds(rt, 0.2f);
  ASSERT_GT(Scale(), 1.2f);
  panel->sceneObject()->SetActive(false);
  // No frame runs after the closing, so the reset has to happen during the deactivation itself.
  EXPECT_EQ(panel->pulseElement->localScale(), Vec3(1));
  panel->sceneObject()->SetActive(true);
  RunSeconds(rt, 1.0f);
  EXPECT_EQ(panel->pulseElement->localScale(), Vec3(1));
}

TEST_F(LifePanel, ADropShakesAndFlashesTheBoxButARiseOnlyPulses) {
  auto* element = panel->pulseElement.Get();
  auto* image = element->sceneObject()->AddComponent<Engine::Image>();
  // Colour and position both differ from plain defaults, so putting the element back to zero or
  // white would not pass for restoring it.
  const Engine::Color rest(0.85f, 0.15f, 0.25f, 0.9f);
  image->color = rest;
  element->anchoredPosition = Engine::Vec2(12, -4);
  panel->SetLifePoint("4");
  RunSeconds(rt, 1.0f);  // the first pulse is over
  struct Case {
    const char* text;
    bool shakes;
  };
  // The order matters, as each text is compared with the one before: 4 to 3 and 3 to 1 are drops,
  // 1 to 4 is a rise, and "x" is no number and counts as no drop.
  for (const Case c : {Case{"3", true}, Case{"1", true}, Case{"4", false}, Case{"x", false}}) {
    SCOPED_TRACE(c.text);
    panel->SetLifePoint(c.text);
    rt.Frame();
    EXPECT_EQ(panel->IsShowingLostPoint(), c.shakes);
    bool moved = false, flashed = false;
    // Gathered over ten frames, so a single frame that happens to match the resting state does not
    // decide the result.
    for (int i = 0; i < 10; ++i) {
      moved |= element->anchoredPosition != Engine::Vec2(12, -4);
      flashed |= image->color != rest;
      rt.Frame();
    }
    EXPECT_EQ(moved, c.shakes);
    EXPECT_EQ(flashed, c.shakes);
    RunSeconds(rt, 0.6f);
    EXPECT_FALSE(panel->IsShowingLostPoint());
    EXPECT_EQ(element->anchoredPosition, Engine::Vec2(12, -4));
    EXPECT_EQ(image->color, rest);
    EXPECT_EQ(element->localScale(), Vec3(1));
  }
  // Closed in the middle of a shake, the box is put back at once.
  panel->SetLifePoint("2");
  // The last case left "x" behind. Settling on "2" first gives the following "0" a number to drop
  // from.
  RunSeconds(rt, 1.0f);
  panel->SetLifePoint("0");
  rt.Frames(3);
  ASSERT_TRUE(panel->IsShowingLostPoint());
  panel->sceneObject()->SetActive(false);
  EXPECT_EQ(element->anchoredPosition, Engine::Vec2(12, -4));
  EXPECT_EQ(image->color, rest);
}

TEST_F(LifePanel, TheStarWritesHerLifeAndCountdown) {
  StarRig rig = MakeStarRig();
  rt.Frame();
  EXPECT_EQ(rig.star->cachedLevelPanel.Get(), panel);
  EXPECT_EQ(lifeText->text, "3");
  EXPECT_EQ(maxLifeText->text, "3");
  EXPECT_FLOAT_EQ(slider->maxValue, 2.0f);
  EXPECT_FLOAT_EQ(slider->value(), 2.0f);
  ASSERT_GE(SecondsUntil(
                rt, [&] { return rig.star->introFinished; }, 5),
            0);
  // A fan at her position starts the countdown: after one second the slider has gone from 2 to
  // about 1.
  MakeFan(rig.Position());
  RunSeconds(rt, 1.0f);
  EXPECT_NEAR(slider->value(), rig.star->currentLifePointDuration, 1e-5f);
  EXPECT_LT(slider->value(), 1.1f);
  ASSERT_GT(SecondsUntil(
                rt, [&] { return rig.star->lifePoint == 2; }, 3),
            0);
  rt.Frame();
  EXPECT_EQ(lifeText->text, "2");
  EXPECT_EQ(maxLifeText->text, "3");
  EXPECT_EQ(panel->LifePoint(), "2");
}

TEST(KeyframeCurveValues, LinearBetweenKeysAndFlatOutside) {
  const KeyframeCurve curve({{0, 1}, {0.5f, 2}, {1, 0}});
  struct Case {
    float t, value;
  };
  // Halfway between the keys 1 and 2 gives 1.5 at 0.25. Before the first key and after the last,
  // the value of that key holds.
  for (const Case c : {Case{-1, 1}, Case{0, 1}, Case{0.25f, 1.5f}, Case{0.5f, 2}, Case{0.75f, 1},
                       Case{1, 0}, Case{3, 0}})
    EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-6f) << c.t;
  // A curve without keys gives 0 instead of reading a key that is not there.
  EXPECT_EQ(KeyframeCurve().Evaluate(0.5f), 0);
}

}  // namespace
