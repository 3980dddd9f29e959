// The default level menus over the bus: the start menu in the first and a
// later level, the in-level, win, lose, level-number and settings panels.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalEvent/Settings.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/input/HapticsManager.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelNumberPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsMenuPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "Z_External/KorvaneFramework/ui/ToggleButton.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/TempDataDir.h"

namespace {
using namespace Korvane::UI::DefaultLevelMenu;
using Korvane::Game::GlobalGameEvents;
using Korvane::UI::Panel;
namespace Events = Korvane::Game::GlobalEvent;

// Plays the part of a tap: asks for the opposite of the current state through the same call a real
// toggle would use, with no pictures or input involved.
class PlainToggle : public Korvane::UI::Toggle::IToggle {
 public:
  void Flip() { OnSwitchState(!isOn); }
};

class Menus : public TestSupport::WithTempDataDir<> {
 protected:
  // The temporary directory belongs to the base class and so exists before this body reads its
  // path. Without the reset, a start menu shown by an earlier test would make this one's close at
  // once.
  Menus() {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    o.dataDir = tempData.data().string();
    rt = std::make_unique<Engine::Runtime>(o);
    DefaultStartMenuPanel::ResetFirstTime();
    Count(Events::Game::StartLevel, starts);
    Count(Events::Game::GoToNextLevel, nexts);
    Count(Events::Game::LevelRestart, restarts);
  }
  // The panels are destroyed with the runtime before the counters leave the bus, so events sent
  // while they go away still find valid callbacks.
  ~Menus() override {
    rt.reset();
    for (auto& [e, c] : counters) GlobalGameEvents::UnregisterEvent(*e, c);
  }
  void Count(const Events::GlobalEventStruct& e, int& n) {
    auto c = Korvane::Game::GlobalEventCallback::FromFunction([&n] { ++n; });
    GlobalGameEvents::RegisterEvent(e, c);
    counters.emplace_back(&e, c);
  }
  // Returns the panel on an inactive object. Tests fill in its fields first and then call
  // Activate, so the panel starts up with its final settings.
  template <class T>
  T* Make(const char* name) {
    auto* o = Engine::SceneObject::Create(name);
    o->SetActive(false);
    auto* p = o->AddComponent<T>();
    configure = p;
    return p;
  }
  void Activate(Panel* p) { p->sceneObject()->SetActive(true); }

  std::unique_ptr<Engine::Runtime> rt;
  std::vector<std::pair<const Events::GlobalEventStruct*, Korvane::Game::GlobalEventCallback>>
      counters;
  Panel* configure = nullptr;
  int starts = 0, nexts = 0, restarts = 0;
};

TEST_F(Menus, StartMenuShowsInTheFirstLevelOnlyAndStartsTheLevel) {
  auto* first = Make<DefaultStartMenuPanel>("Start");
  auto* logo = Engine::SceneObject::Create("Logo");
  first->logoObject = logo;
  Activate(first);
  rt->Frame();
  EXPECT_EQ(first->CurrentState(), Panel::eOpenned);
  EXPECT_EQ(starts, 0);
  first->ForceClosePanel();
  EXPECT_EQ(starts, 1);  // closing the menu starts the level
  // Removes the old menu at once, as a change of level would, so that only the second one reacts
  // from here on.
  Engine::DestroyImmediate(first->sceneObject());

  // The next level of the same run: the menu closes in its first frame.
  auto* second = Make<DefaultStartMenuPanel>("Start2");
  second->logoObject = logo;
  Activate(second);
  EXPECT_FALSE(logo->activeSelf());  // hidden at creation already
  rt->Frame();
  EXPECT_EQ(second->CurrentState(), Panel::eClosed);
  // Closing starts the level even when the menu closes by itself: one start came from the first
  // menu and one from the second, without any press.
  EXPECT_EQ(starts, 2);
}

TEST_F(Menus, InLevelPanelOpensOnStartAndClosesOnLossOrAsSet) {
  // Both settings go through the same steps, and only the state after LevelWin differs: with eNone
  // the panel stays open, with eOnWin it closes. A loss closes it in either case.
  for (auto closeOn : {DefaultLevelPanel::eNone, DefaultLevelPanel::eOnWin}) {
    auto* p = Make<DefaultLevelPanel>("InLevel");
    p->closeWindowEvent = closeOn;
    p->enableOnStart = false;
    Activate(p);
    EXPECT_EQ(p->CurrentState(), Panel::eClosed);
    GlobalGameEvents::DispatchEvent(Events::Game::StartLevel);
    EXPECT_EQ(p->CurrentState(), Panel::eOpenned);
    GlobalGameEvents::DispatchEvent(Events::Game::LevelWin);
    EXPECT_EQ(p->CurrentState(),
              closeOn == DefaultLevelPanel::eNone ? Panel::eOpenned : Panel::eClosed);
    // Opens the panel again where the win has closed it, so that the loss is tested on an open
    // panel in both rounds.
    GlobalGameEvents::DispatchEvent(Events::Game::StartLevel);
    GlobalGameEvents::DispatchEvent(Events::Game::LevelLose);
    EXPECT_EQ(p->CurrentState(), Panel::eClosed);
    // Otherwise the first round's panel would still be listening to the events of the second.
    Engine::DestroyImmediate(p->sceneObject());
  }
}

TEST_F(Menus, WinPanelMovesOnWhenClosedAndLosePanelRestarts) {
  auto* win = Make<DefaultEndLevelPanel>("Win");
  win->enableOnStart = false;
  Activate(win);
  GlobalGameEvents::DispatchEvent(Events::Game::LevelFinished);
  EXPECT_EQ(win->CurrentState(), Panel::eOpenned);
  // Going to the next level is tied to the closing of the panel, not to a button; none is set
  // here.
  win->ForceClosePanel();
  EXPECT_EQ(nexts, 1);

  auto* lose = Make<DefaultLoseLevelPanel>("Lose");
  auto* button = lose->sceneObject()->AddComponent<Engine::Button>();
  lose->restartLevelButton = button;
  lose->enableOnStart = false;
  Activate(lose);
  GlobalGameEvents::DispatchEvent(Events::Game::LevelLose);
  // Gives the opened panel a frame before its button is used. The click is then raised directly on
  // the button, without pointer or key input.
  rt->Frame();
  button->onClick.Invoke();
  EXPECT_EQ(restarts, 1);
}

TEST_F(Menus, LevelNumberPanelFormatsTheNumber) {
  auto* p = Make<DefaultLevelNumberPanel>("Number");
  // The field takes the object that carries the text and not the text component, so the panel has
  // to find the component on it.
  p->levelNumberText = p->sceneObject();
  auto* text = p->sceneObject()->AddComponent<Engine::Text>();
  Activate(p);
  p->SetLevelNumber(12);
  EXPECT_EQ(text->text, "Level 12");
}

TEST_F(Menus, HapticsSwitchWithoutHapticsIsHiddenOrSnapsBack) {
  Engine::SceneObject::Create("Haptics")->AddComponent<Korvane::Mobile::HapticsManager>();
  // Covers both answers to a missing feature: the switch is hidden, or it stays visible and falls
  // back to off when used.
  for (bool disableMissing : {true, false}) {
    auto* menu = Make<DefaultSettingsMenuPanel>("Settings");
    auto* toggleObject = Engine::SceneObject::Create("HapticsToggle");
    auto* toggle = toggleObject->AddComponent<PlainToggle>();
    menu->hapticsToggle = toggle;
    menu->disableButtonsOnMissingFeatures = disableMissing;
    Activate(menu);
    rt->Frame();
    EXPECT_EQ(toggleObject->activeSelf(), !disableMissing);
    if (!disableMissing) {
      int ons = 0;
      Count(Events::Settings::SwitchOnHaptics, ons);
      // The toggle is off at this point, so flipping it asks for on and sends the event exactly
      // once. The refusal arrives within the same call, as no frame runs before the state is
      // checked.
      toggle->Flip();
      EXPECT_EQ(ons, 1);
      EXPECT_FALSE(toggle->IsOn());  // the manager refused: shown off again
    }
    Engine::DestroyImmediate(menu->sceneObject());
  }
}

}  // namespace
