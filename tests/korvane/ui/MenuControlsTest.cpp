// The default menus played with keys and a controller, the settings menu
// as the pause menu, and the pause of game time that menus hold.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultMenuControls.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsButtonPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsMenuPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "Z_External/KorvaneFramework/ui/MenuPause.h"
#include "Z_External/KorvaneFramework/ui/PanelTransitionAlphaBlending.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"

namespace {
using namespace Korvane::UI::DefaultLevelMenu;
using Engine::Input;
using Engine::KeyCode;
using Korvane::Game::GlobalGameEvents;
using Korvane::UI::MenuPause;
using Korvane::UI::Panel;
namespace Events = Korvane::Game::GlobalEvent;

// A level's default menus as the menu template lays them out, and the
// controls component that the persistent scene holds.
class MenuKeys : public ::testing::Test {
 protected:
  // The start menu remembers beyond a single Runtime that it was shown, so that memory is reset or
  // the menu would open only in the first test. The panels are built inactive, wired to their
  // buttons and to each other, and then activated together; the frame at the end lets the start
  // menu and the gear open.
  MenuKeys() {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    rt = std::make_unique<Engine::Runtime>(o);
    DefaultStartMenuPanel::ResetFirstTime();
    Count(Events::Game::StartLevel, starts);
    Count(Events::Game::GoToNextLevel, nexts);
    Count(Events::Game::LevelRestart, restarts);

    controls = Engine::SceneObject::Create("Input")->AddComponent<DefaultMenuControls>();
    settings = Make<DefaultSettingsMenuPanel>("Settings", false);
    settings->closeButton = ButtonOn(settings, "Close");
    gear = Make<DefaultSettingsButtonPanel>("Gear", true);
    gear->settingsButton = ButtonOn(gear, "Button");
    gear->settingsPanel = settings;
    level = Make<DefaultLevelPanel>("Level", false);
    start = Make<DefaultStartMenuPanel>("Start", true);
    // One button fills both roles, so pressing it closes the menu as well as starting the level.
    // The win panel's button is set up in the same way.
    start->startLevelButton = start->closeButton = ButtonOn(start, "Play");
    lose = Make<DefaultLoseLevelPanel>("Lose", false);
    lose->restartLevelButton = ButtonOn(lose, "Restart");
    win = Make<DefaultEndLevelPanel>("Win", false);
    win->continueLevelButton = win->closeButton = ButtonOn(win, "Continue");
    for (Panel* p : std::initializer_list<Panel*>{settings, gear, level, start, lose, win})
      p->sceneObject()->SetActive(true);
    rt->Frame();
  }
  // The runtime goes first, taking the panels with it while the counters can still be called. The
  // callbacks hold references to this fixture's integers and the bus outlives the fixture, so they
  // have to be taken off before those integers vanish.
  ~MenuKeys() override {
    rt.reset();
    for (auto& [e, c] : counters) GlobalGameEvents::UnregisterEvent(*e, c);
  }
  // Stores the address of the event, so the event has to outlive the fixture. The same callback
  // value is kept because it is needed again to unregister.
  void Count(const Events::GlobalEventStruct& e, int& n) {
    auto c = Korvane::Game::GlobalEventCallback::FromFunction([&n] { ++n; });
    GlobalGameEvents::RegisterEvent(e, c);
    counters.emplace_back(&e, c);
  }
  template <class T>
  T* Make(const char* name, bool shown) {
    auto* o = Engine::SceneObject::Create(name);
    // Switched off before the component is added, so that the panel does not start up before its
    // fields are set.
    o->SetActive(false);
    auto* p = o->AddComponent<T>();
    p->enableOnStart = shown;
    return p;
  }
  static Engine::Button* ButtonOn(Panel* p, const char* name) {
    auto* o = Engine::SceneObject::Create(name);
    o->transform()->SetParent(p->transform());
    return o->AddComponent<Engine::Button>();
  }
  // Presses a key for one frame, then lets it go.
  void Press(KeyCode key) {
    // The second frame, with the key up, makes a later press of the same key count as a new one. A
    // press therefore takes two frames, which matters to tests that count frames.
    Input::InjectKey(key, true);
    rt->Frame();
    Input::InjectKey(key, false);
    rt->Frame();
  }
  // True only once the panel has fully opened: a panel still opening or already closing counts as
  // not open.
  static bool Opened(const Panel* p) { return p->CurrentState() == Panel::eOpenned; }
  void Dispatch(const Events::GlobalEventStruct& e) {
    GlobalGameEvents::DispatchEvent(e, nullptr);
    rt->Frame();
  }

  std::unique_ptr<Engine::Runtime> rt;
  std::vector<std::pair<const Events::GlobalEventStruct*, Korvane::Game::GlobalEventCallback>>
      counters;
  int starts = 0, nexts = 0, restarts = 0;
  DefaultMenuControls* controls = nullptr;
  DefaultSettingsMenuPanel* settings = nullptr;
  DefaultSettingsButtonPanel* gear = nullptr;
  DefaultLevelPanel* level = nullptr;
  DefaultStartMenuPanel* start = nullptr;
  DefaultLoseLevelPanel* lose = nullptr;
  DefaultEndLevelPanel* win = nullptr;
};

TEST_F(MenuKeys, SubmitPressesTheMainButtonOfThePanelThatShows) {
  ASSERT_TRUE(Opened(start));
  Press(KeyCode::Return);
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(Opened(start));
  EXPECT_TRUE(Opened(level));
  Press(KeyCode::Space);  // nothing to press during play
  // The sum is still the 1 from the start button, so Space reached no button at all, neither a
  // hidden panel's nor the one pressed before.
  EXPECT_EQ(starts + nexts + restarts, 1);

  Dispatch(Events::Game::LevelLose);
  ASSERT_TRUE(Opened(lose));
  Press(KeyCode::GamepadA);
  EXPECT_EQ(restarts, 1);

  // Taken away by hand so that the win panel is the one Submit finds. Return, the gamepad's A and
  // the keypad's Enter each press one of the three buttons in this test.
  lose->DisablePanel(false, false, false);
  Dispatch(Events::Game::LevelFinished);
  ASSERT_TRUE(Opened(win));
  Press(KeyCode::KeypadEnter);
  EXPECT_EQ(nexts, 1);
  EXPECT_FALSE(Opened(win));
}

TEST_F(MenuKeys, CancelTogglesTheSettingsMenuInALevelAndQuitsFromTheStartMenu) {
  Press(KeyCode::Return);
  ASSERT_TRUE(Opened(level));
  Press(KeyCode::Escape);
  EXPECT_TRUE(Opened(settings));
  EXPECT_FALSE(Opened(gear)) << "the gear hides while the menu shows";
  EXPECT_EQ(Engine::Time::timeScale, 0) << "the level is paused";
  // Enter over the settings menu closes it and presses nothing behind it.
  Press(KeyCode::Return);
  EXPECT_FALSE(Opened(settings));
  EXPECT_EQ(Engine::Time::timeScale, 1);
  // The gear comes back only after the settings menu has gone, so it is given another frame before
  // the check.
  rt->Frame();
  EXPECT_TRUE(Opened(gear));
  Press(KeyCode::GamepadB);
  EXPECT_TRUE(Opened(settings));
  Press(KeyCode::Escape);
  EXPECT_FALSE(Opened(settings));
  EXPECT_EQ(Engine::Time::timeScale, 1);
  // None of the Cancel presses during the level may ask to quit; they only open and close the
  // settings menu.
  EXPECT_FALSE(Engine::Application::quitRequested());

  // Back on a start menu (a fresh level): the settings menu still closes
  // first, then Cancel quits.
  start->sceneObject()->SetActive(true);
  start->Open();
  rt->Frame();
  ASSERT_TRUE(Opened(start));
  // With both menus open the first Escape must go to the settings menu alone. Only the second one,
  // with the start menu left by itself, requests the quit.
  settings->Open();
  rt->Frame();
  Press(KeyCode::Escape);
  EXPECT_FALSE(Opened(settings));
  EXPECT_FALSE(Engine::Application::quitRequested());
  Press(KeyCode::Escape);
  EXPECT_TRUE(Engine::Application::quitRequested());
  EXPECT_EQ(Engine::Application::exitCode(), 0);
}

TEST_F(MenuKeys, WithoutQuittingFromTheStartMenuCancelOpensTheSettings) {
  // With the option off, Cancel on the start menu does what it does in a level.
  controls->quitFromStartMenu = false;
  Press(KeyCode::Escape);
  EXPECT_FALSE(Engine::Application::quitRequested());
  EXPECT_TRUE(Opened(settings));
}

TEST_F(MenuKeys, TheApplicationsPauseOpensTheSettingsMenuDuringALevelOnly) {
  // On the start menu: nothing opens, game time waits for the focus.
  Engine::Application::NotifyFocus(false);
  rt->Frame();
  EXPECT_FALSE(Opened(settings));
  Engine::Application::NotifyFocus(true);
  rt->Frame();

  Press(KeyCode::Return);
  ASSERT_TRUE(Opened(level));
  Engine::Application::NotifyFocus(false);
  rt->Frame();
  EXPECT_TRUE(Opened(settings));
  // Back in focus, the level still waits behind its pause menu.
  Engine::Application::NotifyFocus(true);
  const float time = Engine::Time::time;
  // Game time has to stay exactly equal over these frames: regaining the focus ends the
  // application's own pause, but not the one held by the open menu.
  rt->Frames(30);
  EXPECT_TRUE(Opened(settings));
  EXPECT_EQ(Engine::Time::time, time);
  Press(KeyCode::Escape);
  // Runs a frame after the menu has closed, so that game time has a chance to move on.
  rt->Frame();
  EXPECT_GT(Engine::Time::time, time);

  // Not during the end panels, and not with the option off.
  Dispatch(Events::Game::LevelLose);
  Engine::Application::NotifyPause(true);
  rt->Frame();
  EXPECT_FALSE(Opened(settings));
  Engine::Application::NotifyPause(false);
  // Brings back the state in which the settings menu did open above: no end panel and the level
  // panel open. The option switched off below is then the only thing that can keep it shut.
  lose->DisablePanel(false, false, false);
  level->Open();
  rt->Frame();
  controls->openSettingsOnApplicationPause = false;
  Engine::Application::NotifyPause(true);
  rt->Frame();
  EXPECT_FALSE(Opened(settings));
}

TEST_F(MenuKeys, TheSettingsMenuAnimatesOnRealTimeWhileGameTimeStandsStill) {
  Press(KeyCode::Return);
  // A second settings menu with a fade, because the fixture's own has no transition and would
  // never be seen half open.
  auto* menu = Make<DefaultSettingsMenuPanel>("FadingSettings", false);
  menu->closeButton = ButtonOn(menu, "Close");
  menu->sceneObject()
      ->AddComponent<Korvane::UI::PanelTransitionAlphaBlending>()
      ->animationDuration = 0.5f;
  menu->sceneObject()->SetActive(true);
  rt->Frame();
  menu->Open();
  ASSERT_EQ(menu->CurrentState(), Panel::eOpenning);
  EXPECT_EQ(Engine::Time::timeScale, 0) << "paused from the moment it starts opening";
  const float time = Engine::Time::time;
  // At sixty frames a second the 0.5 seconds take 30 frames, and one more lets the panel reach its
  // final state. A fade driven by game time would never end here, as the scale is 0.
  rt->Frames(31);  // half a second of real time
  EXPECT_TRUE(Opened(menu));
  EXPECT_EQ(Engine::Time::time, time);
  Press(KeyCode::Escape);
  EXPECT_EQ(menu->CurrentState(), Panel::eClosing);
  EXPECT_EQ(Engine::Time::timeScale, 0) << "paused until it has closed";
  // Press has already used two frames of the fade, so with these 30 the half second is over.
  rt->Frames(30);
  EXPECT_EQ(menu->CurrentState(), Panel::eClosed);
  EXPECT_EQ(Engine::Time::timeScale, 1);

  // A menu that goes away while it shows gives game time back.
  settings->Open();
  rt->Frame();
  EXPECT_EQ(Engine::Time::timeScale, 0);
  // Destroyed without being closed first. Its hold on the pause has to end with it, or game time
  // would stand still for good.
  Engine::DestroyImmediate(settings->sceneObject());
  EXPECT_EQ(Engine::Time::timeScale, 1);
  EXPECT_FALSE(MenuPause::IsHeld());
}

TEST_F(MenuKeys, TheSettingsMenuCanShowWithoutPausing) {
  // Opening the menu and pausing the game are separate: with this off the panel shows as usual and
  // the scale stays at 1.
  settings->pauseGameWhileOpen = false;
  settings->Open();
  rt->Frame();
  EXPECT_TRUE(Opened(settings));
  EXPECT_EQ(Engine::Time::timeScale, 1);
}

TEST(MenuPauseHolders, TheLastToLetGoPutsBackTheScaleItFound) {
  Engine::Runtime rt;
  auto* a = Engine::SceneObject::Create("a");
  auto* b = Engine::SceneObject::Create("b");
  // A value other than 1 shows that the scale is restored rather than simply set to normal speed.
  Engine::Time::timeScale = 0.5f;
  // Holding is counted per object and not per call: a holds twice, yet one release is enough for
  // it. The scale to restore is the one found by the first holder; read again when b joins, it
  // would be 0.
  MenuPause::Hold(a);
  MenuPause::Hold(a);
  MenuPause::Hold(b);
  EXPECT_EQ(Engine::Time::timeScale, 0);
  MenuPause::Release(a);
  EXPECT_TRUE(MenuPause::IsHeld());
  // Still stopped, because b has not let go.
  EXPECT_EQ(Engine::Time::timeScale, 0);
  MenuPause::Release(a);  // once is enough
  EXPECT_TRUE(MenuPause::IsHeldBy(b));
  MenuPause::Release(b);
  EXPECT_FALSE(MenuPause::IsHeld());
  EXPECT_EQ(Engine::Time::timeScale, 0.5f);
  // Null is ignored both ways, so it neither ends a pause nor starts one that nobody could
  // release.
  MenuPause::Release(nullptr);
  MenuPause::Hold(nullptr);
  EXPECT_FALSE(MenuPause::IsHeld());
}

}  // namespace
