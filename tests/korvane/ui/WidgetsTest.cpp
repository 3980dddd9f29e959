// Level slider, toggles, text wrapper and the button notification helper.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/ui/DefaultLevelSlider.h"
#include "Z_External/KorvaneFramework/ui/ImageToggleButton.h"
#include "Z_External/KorvaneFramework/ui/TextModifier.h"
#include "Z_External/KorvaneFramework/ui/UIHelper.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {
using Korvane::UI::DefaultLevelSlider;

class Widgets : public ::testing::Test {
 protected:
  // Wires the slider, both number objects and the update type while the object is inactive, so the
  // component finds them set when it wakes. The frame at the end lets its start-up work finish.
  // The tests look up "Current" and "Next" by name, so these names must stay as they are.
  DefaultLevelSlider* MakeSlider(DefaultLevelSlider::EUpdateType type) {
    auto* o = Engine::SceneObject::Create("Slider");
    o->SetActive(false);
    slider = o->AddComponent<Engine::Slider>();
    auto* current = Engine::SceneObject::Create("Current");
    current->AddComponent<Engine::Text>();
    auto* next = Engine::SceneObject::Create("Next");
    next->AddComponent<Engine::Text>();
    auto* s = o->AddComponent<DefaultLevelSlider>();
    s->slider = slider;
    s->currentLevelNumber = current;
    s->nextLevelNumber = next;
    s->updateType = type;
    o->SetActive(true);
    rt.Frame();
    return s;
  }
  Engine::Runtime rt;
  Engine::Slider* slider = nullptr;
};

TEST_F(Widgets, LevelNumbersShowTheCurrentAndTheNext) {
  auto* s = MakeSlider(DefaultLevelSlider::eImmediate);
  // MakeSlider never touches this flag; the component turns the slider into a display the player
  // can't drag.
  EXPECT_FALSE(slider->interactable);
  s->SetLevelNumber(4);
  EXPECT_EQ(Korvane::UI::TextModifier(Engine::SceneObject::Find("Current")).text(), "4");
  EXPECT_EQ(Korvane::UI::TextModifier(Engine::SceneObject::Find("Next")).text(), "5");
  // The next number at the int limits, with a scene's difference either way.
  s->SetLevelNumber(2147483647);
  // One more than the largest 32-bit int, so the sum has to be formed in a wider type. In int it
  // would overflow, which is undefined behaviour.
  EXPECT_EQ(Korvane::UI::TextModifier(Engine::SceneObject::Find("Next")).text(), "2147483648");
  s->levelDifference = -1;
  // Written as a subtraction because 2147483648 doesn't fit an int, so its negation wouldn't have
  // type int either. With a difference of -1 the next number falls one below the smallest int.
  s->SetLevelNumber(-2147483647 - 1);
  EXPECT_EQ(Korvane::UI::TextModifier(Engine::SceneObject::Find("Next")).text(), "-2147483649");
  // In immediate mode the value is there right after the call, with no frame in between.
  s->UpdateSlider(0.7f);
  EXPECT_FLOAT_EQ(slider->value(), 0.7f);
  // A wrapper around no object can still be queried: it reports itself unavailable and reads as
  // empty text.
  Korvane::UI::TextModifier none(nullptr);
  EXPECT_FALSE(none.IsAvailable());
  EXPECT_EQ(none.text(), "");
}

TEST_F(Widgets, LerpReachesTheTargetAfterItsDuration) {
  auto* s = MakeSlider(DefaultLevelSlider::eLerp);
  slider->SetValue(0.2f);
  s->UpdateSlider(0.5f);  // 0.3 s at one unit per second
  int frames = 0;
  // The frame limit stops the loop if the slider never arrives.
  while (slider->value() < 0.5f && frames < 100) {
    rt.Frame(0.05f);
    ++frames;
  }
  // From 0.2 to 0.5 is 0.3 units, so 0.3 s, and at 0.05 s a frame that makes 6 frames.
  EXPECT_EQ(frames, 6);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  // Further frames must not carry the value past its target.
  rt.Frames(3);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  s->UpdateSlider(0.1f);  // downwards glides too
  rt.Frames(60);
  EXPECT_FLOAT_EQ(slider->value(), 0.1f);
}

TEST_F(Widgets, ImageToggleShowsEachStateAndRaisesItsEvents) {
  auto* o = Engine::SceneObject::Create("Toggle");
  o->SetActive(false);
  auto* button = o->AddComponent<Engine::Button>();
  auto* image = o->AddComponent<Engine::Image>();
  auto* toggle = o->AddComponent<Korvane::UI::Toggle::ImageToggleButton>();
  toggle->enabledTexture = Engine::Texture2D::Create(4, 4);
  toggle->disabledTexture = Engine::Texture2D::Create(8, 8);
  o->SetActive(true);
  rt.Frame();
  std::vector<std::string> events;
  // The listeners write into one list, so the final comparison checks their order too: OnSwitch
  // comes before the event for the particular state.
  toggle->OnSwitch += Korvane::Callback<bool>::FromFunction(
      [&](bool on) { events.push_back(on ? "switch on" : "switch off"); });
  toggle->OnSwitchEnabled +=
      Korvane::Callback<>::FromFunction([&] { events.push_back("enabled"); });
  toggle->OnSwitchDisabled +=
      Korvane::Callback<>::FromFunction([&] { events.push_back("disabled"); });
  // The toggle starts off, so the first click turns it on and the second turns it off again.
  button->onClick.Invoke();
  // Fatal on purpose, since the next line dereferences the sprite.
  ASSERT_TRUE(image->overrideSprite);
  EXPECT_EQ(image->overrideSprite->texture, toggle->enabledTexture);
  button->onClick.Invoke();
  EXPECT_EQ(image->overrideSprite->texture, toggle->disabledTexture);
  EXPECT_EQ(events, (std::vector<std::string>{"switch on", "enabled", "switch off", "disabled"}));

  o->SetActive(false);
  // The second click left the toggle off, so a false reading afterwards shows that the request to
  // switch on was refused.
  toggle->ForceState(true, false);  // inactive: nothing changes
  EXPECT_FALSE(toggle->IsOn());
}

// The button works with the listeners dispatch held when it was registered. One added to dispatch
// later is not reached by a click, so code using this helper has to add its listeners first.
TEST_F(Widgets, ButtonNotificationKeepsTheListenersOfItsRegistration) {
  auto* button = Engine::SceneObject::Create("B")->AddComponent<Engine::Button>();
  Korvane::Helper::UIHelper::ButtonEvent dispatch;
  int early = 0, late = 0;
  dispatch += Korvane::Callback<>::FromFunction([&] { ++early; });
  Korvane::Helper::UIHelper::RegisterButtonEvent(button, dispatch);
  dispatch += Korvane::Callback<>::FromFunction([&] { ++late; });
  button->onClick.Invoke();
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 0);
}

}  // namespace
