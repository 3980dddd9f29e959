/*
 * Tests sliders and toggles by touching them at computed screen points and recording what their
 * listeners report. Each fixture builds its widgets under a canvas at scale 1, so canvas units
 * equal pixels, and stores the reports in a vector. The tests compare both the widget's state and
 * that vector, which shows whether a change was reported, repeated or kept silent. Touches take
 * effect when a frame runs, so each injected event is followed by one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

using Engine::Vec2;

// A slider 1000 units wide centred on the screen (x 40..1040, y 960), with a
// fill area and a handle area, at scale 1.
class Sliders : public ::testing::Test {
 protected:
  Sliders() : rt(UiTest::Options()) {
    UiTest::MakeEventSystem();
    auto* canvas = UiTest::MakeCanvas();
    auto* bg = UiTest::MakeImage("Slider", canvas->transform(), {0, 0}, {1000, 60});
    slider = bg->sceneObject()->AddComponent<Engine::Slider>();
    auto* fillArea = UiTest::MakeRect("Fill Area", bg->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The fill has no width of its own, so any width the tests measure comes from the slider
    // driving it.
    fill = UiTest::MakeRect("Fill", fillArea, {0, 0}, {0, 1}, {0, 0}, {0, 0});
    fill->sceneObject()->AddComponent<Engine::Image>();
    auto* handleArea =
        UiTest::MakeRect("Handle Area", bg->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    handle = UiTest::MakeRect("Handle", handleArea, {0, 0}, {0, 1}, {0, 0}, {40, 0});
    handle->sceneObject()->AddComponent<Engine::Image>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    rt.Frame();
  }
  // Maps a slider fraction to a screen point: 0.25 gives x = 40 + 250 = 290. Fractions above 1 are
  // allowed and land beyond the slider's right end.
  Vec2 At(float fraction) const { return {40 + 1000 * fraction, 960}; }
  Engine::Runtime rt;
  Engine::Slider* slider = nullptr;
  Engine::RectTransform* fill = nullptr;
  Engine::RectTransform* handle = nullptr;
  std::vector<float> changes;
};

TEST_F(Sliders, PressAndDragSetTheValueOncePerChange) {
  Engine::Input::InjectTouchDown(0, At(0.25f));
  rt.Frame();
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  rt.Frame();  // holding still changes nothing
  Engine::Input::InjectTouchMove(0, At(0.75f));
  rt.Frame();
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  Engine::Input::InjectTouchMove(0, At(1.5f));  // past the end clamps
  rt.Frame();
  Engine::Input::InjectTouchUp(0, At(1.5f));
  rt.Frame();
  // Press, first move and clamped move make three reports; the still frame and the release at the
  // same spot add none. The size is asserted first because the entries are indexed below.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(changes[0], 0.25f, 1e-4f);
  EXPECT_NEAR(changes[1], 0.75f, 1e-4f);
  EXPECT_EQ(changes[2], 1.0f);
  // The fill and the handle follow.
  EXPECT_NEAR(fill->screenRect().xMax(), 1040, 0.01f);
  EXPECT_NEAR(handle->screenRect().center().x, 1040, 0.01f);
}

TEST_F(Sliders, RangeWholeNumbersAndSilentSets) {
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  // With whole numbers on, 3.4 is stored and reported as 3.
  slider->SetValue(3.4f);
  EXPECT_EQ(slider->value(), 3);
  slider->SetValue(3.2f);  // rounds to the same value: no change reported
  slider->SetValueWithoutNotify(7);
  EXPECT_EQ(slider->value(), 7);
  // 42 is clamped to maxValue and reported as 10. The silent 7 in between never reaches the list,
  // which leaves {3, 10}.
  slider->SetValue(42);
  EXPECT_EQ(slider->value(), 10);
  EXPECT_EQ(changes, (std::vector<float>{3, 10}));
  EXPECT_NEAR(slider->normalizedValue(), 1.0f, 1e-6f);
  rt.Frame();
  EXPECT_NEAR(fill->screenRect().width, 1000, 0.01f);
}

TEST_F(Sliders, NonInteractableSlidersIgnoreFingers) {
  slider->interactable = false;
  UiTest::Tap(rt, At(0.6f), At(0.6f));
  EXPECT_EQ(slider->value(), 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(Sliders, GrabbingTheHandleOffCentreDoesNotJump) {
  slider->SetValue(0.5f);
  rt.Frame();
  changes.clear();
  // The handle is 40 wide, so 15 pixels off its centre is still on it. Taking the finger's
  // position directly would give 0.515, well outside the tolerance.
  Engine::Input::InjectTouchDown(0, At(0.5f) + Vec2(15, 0));
  rt.Frame();
  EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
  // The finger is now at x 655, and the 15-pixel grab offset has to be subtracted to reach 0.6.
  Engine::Input::InjectTouchMove(0, At(0.6f) + Vec2(15, 0));
  rt.Frame();
  EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
}

// Two toggles in a group, each 200x200, left and right of the centre.
class Toggles : public ::testing::Test {
 protected:
  Toggles() : rt(UiTest::Options()) {
    UiTest::MakeEventSystem();
    auto* canvas = UiTest::MakeCanvas();
    for (int i = 0; i < 2; ++i) {
      auto* bg = UiTest::MakeImage(i ? "B" : "A", canvas->transform(), {i ? 300.0f : -300.0f, 0},
                                   {200, 200});
      // The check mark covers the middle of the background, exactly where At points, so a tap
      // there has to work for the toggle on its parent.
      check[i] = UiTest::MakeImage("Check", bg->transform(), {0, 0}, {100, 100});
      toggle[i] = bg->sceneObject()->AddComponent<Engine::Toggle>();
      toggle[i]->graphic = check[i];
      // The index is captured by value because the listener runs long after the loop variable is
      // gone.
      toggle[i]->onValueChanged.AddListener(
          [this, i](bool on) { log.push_back((i ? "B" : "A") + std::string(on ? "+" : "-")); });
    }
    // Toggles start on. B is switched off silently, so each test begins with A on, B off and an
    // empty log.
    toggle[1]->SetIsOnWithoutNotify(false);
    rt.Frame();
  }
  Vec2 At(int i) const { return {i ? 840.0f : 240.0f, 960}; }
  Engine::Runtime rt;
  Engine::Toggle* toggle[2] = {};
  Engine::Image* check[2] = {};
  std::vector<std::string> log;
};

TEST_F(Toggles, ATapFlipsAndReportsTheNewState) {
  UiTest::Tap(rt, At(0), At(0));
  EXPECT_FALSE(toggle[0]->isOn());
  EXPECT_EQ(check[0]->crossFadeAlpha(), 0.0f) << "check mark hidden while off";
  UiTest::Tap(rt, At(0), At(0));
  EXPECT_TRUE(toggle[0]->isOn());
  EXPECT_EQ(check[0]->crossFadeAlpha(), 1.0f);
  // The silent set brings the toggle to off first, so the SetIsOn(false) that follows has nothing
  // to change.
  toggle[0]->SetIsOnWithoutNotify(false);
  toggle[0]->SetIsOn(false);  // no change, no report
  EXPECT_EQ(log, (std::vector<std::string>{"A-", "A+"}));
}

TEST_F(Toggles, AGroupKeepsOneOn) {
  auto* group = Engine::SceneObject::Create("Group")->AddComponent<Engine::ToggleGroup>();
  toggle[0]->group = group;
  toggle[1]->group = group;
  // Turning B on pushes A off, and A's report comes first, which gives the order "A-", "B+"
  // checked below.
  UiTest::Tap(rt, At(1), At(1));
  EXPECT_TRUE(toggle[1]->isOn());
  EXPECT_FALSE(toggle[0]->isOn());
  // The one that is on cannot be switched off by a tap in a strict group.
  UiTest::Tap(rt, At(1), At(1));
  EXPECT_TRUE(toggle[1]->isOn());
  EXPECT_EQ(log, (std::vector<std::string>{"A-", "B+"}));
  // With switching off allowed, the same tap that was refused above now leaves the group with none
  // on.
  group->allowSwitchOff = true;
  UiTest::Tap(rt, At(1), At(1));
  EXPECT_FALSE(group->AnyTogglesOn());
}

}  // namespace
