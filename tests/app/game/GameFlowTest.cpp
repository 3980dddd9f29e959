// The game's flow from start menu to the next level, driven the way a
// player drives it: taps on the menus' buttons and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestLevel.h"
#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsButtonPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsMenuPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "app/bodyguard/GameSession.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/BodyguardGameManager.h"
#include "game/level/BodyguardLevelPanel.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"
#include "game/photo/PhotographController.h"
#include "tests/support/TempDataDir.h"

namespace {
namespace Events = Korvane::Game::GlobalEvent;
namespace Menu = Korvane::UI::DefaultLevelMenu;
using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
using Korvane::UI::Panel;

const std::string kFanLevel = AppTest::FanLevelPath();

template <class P>
P* Find() {
  return Engine::FindObjectOfType<P>(true);
}

bool Opened(const Panel* p) { return p && p->CurrentState() == Panel::eOpenned; }

void Tap(Engine::Button* button) {
  ASSERT_NE(button, nullptr);
  auto* rect = dynamic_cast<Engine::RectTransform*>(button->transform());
  ASSERT_NE(rect, nullptr);
  const Engine::Vec2 c = rect->screenRect().center();
  Engine::Input::InjectTouchDown(0, c);
  Engine::Input::InjectTouchUp(0, c);
}

// The main scene with a level scene of the test's choice in place of the
// shipped ones, on a preference store in a folder of its own.
class GameFlow : public TestSupport::WithTempDataDir<> {
 protected:
  void TearDown() override { session_.reset(); }

  void Start(const std::string& levelScene, int level = 0) {
    App::SessionSettings s;
    s.runtime.seed = 1;
    s.runtime.dataDir = dataDir_.string();
    s.runtime.openPreferences = true;
    s.level = level;
    session_ = std::make_unique<App::GameSession>(s);
    std::string error;
    ASSERT_TRUE(session_->Begin(error)) << error;
    AppTest::UseTestLevel(levelScene);
  }

  // Frames until `pred` holds; false after `frames`.
  template <class Pred>
  bool Until(Pred pred, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (pred()) return true;
      session_->Step();
    }
    return pred();
  }

  void TapStart() {
    ASSERT_TRUE(Until([] { return Opened(Find<Menu::DefaultStartMenuPanel>()); }, 300));
    Tap(Find<Menu::DefaultStartMenuPanel>()->startLevelButton.Get());
    ASSERT_TRUE(Until(
        [] {
          const Level* l = Find<Level>();
          return l && l->currentState == Level::ePlaying;
        },
        300));
  }

  std::filesystem::path dataDir_ = tempData.data();
  std::unique_ptr<App::GameSession> session_;
};

TEST_F(GameFlow, LostAtLifeZeroOpensTheLosePanelAndRestartReloadsTheLevel) {
  Start(kFanLevel);
  TapStart();
  Level* first = Find<Level>();
  // Nobody steers: the fans reach her and her life runs out.
  ASSERT_TRUE(Until([&] { return first->currentState == Level::eLosed; }, 60 * 120));
  const StarController* star = Find<StarController>();
  EXPECT_EQ(star->lifePoint, 0);
  EXPECT_FALSE(star->isAlive);
  auto* lose = Find<Menu::DefaultLoseLevelPanel>();
  ASSERT_TRUE(Until([&] { return Opened(lose); }, 120));
  EXPECT_NE(Find<BodyguardLevelPanel>()->CurrentState(), Panel::eOpenned);
  EXPECT_EQ(Korvane::Game::IGameManager::Instance()->GetLevelNumber(), 1);

  int loaded = 0;
  auto onLoaded = GlobalEventCallback::FromFunction([&] { ++loaded; });
  GlobalGameEvents::RegisterEvent(Events::Game::LevelLoaded, onLoaded);
  const int firstId = first->GetInstanceID();
  Tap(lose->restartLevelButton.Get());
  ASSERT_TRUE(Until([&] { return loaded == 1; }, 300));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelLoaded, onLoaded);
  Level* again = Find<Level>();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetInstanceID(), firstId);
  // Later levels of a run skip the start menu: the fresh copy starts at once.
  ASSERT_TRUE(Until([&] { return again->currentState == Level::ePlaying; }, 300));
  EXPECT_EQ(Find<StarController>()->lifePoint, Find<StarController>()->maxLifePoint);
  EXPECT_EQ(Korvane::Game::IGameManager::Instance()->GetLevelNumber(), 1);
}

TEST_F(GameFlow, WinFinishesFlashesAndContinueReachesTheNextLevelSavedForTheNextRun) {
  Start(kFanLevel, 4);
  TapStart();
  // Clear the carpet: this test is about what follows the finish.
  for (auto* fan : Engine::FindObjectsOfType<CrowdCharacterController>())
    Engine::DestroyImmediate(fan->sceneObject());
  std::vector<std::string> order;
  auto onWin = GlobalEventCallback::FromFunction([&] { order.push_back("LevelWin"); });
  auto onFinished = GlobalEventCallback::FromFunction([&] { order.push_back("LevelFinished"); });
  GlobalGameEvents::RegisterEvent(Events::Game::LevelWin, onWin);
  GlobalGameEvents::RegisterEvent(Events::Game::LevelFinished, onFinished);
  Level* level = Find<Level>();
  const int levelId = level->GetInstanceID();
  ASSERT_TRUE(Until([&] { return level->currentState == Level::eWon; }, 60 * 60));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelWin, onWin);
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelFinished, onFinished);
  // The level's own LevelWin listener dispatches LevelFinished, whose
  // listeners all run before the remaining LevelWin listeners (ours).
  EXPECT_EQ(order, (std::vector<std::string>{"LevelFinished", "LevelWin"}));

  auto* end = Find<Menu::DefaultEndLevelPanel>();
  bool flashed = false;
  ASSERT_TRUE(Until(
      [&] {
        for (auto* p : Engine::FindObjectsOfType<PhotographController>())
          flashed = flashed || (p->flashLight && p->flashLight->isActiveAndEnabled());
        return Opened(end) && flashed;
      },
      600));
  EXPECT_TRUE(Find<StarController>()->reachedPoint);

  int loaded = 0;
  auto onLoaded = GlobalEventCallback::FromFunction([&] { ++loaded; });
  GlobalGameEvents::RegisterEvent(Events::Game::LevelLoaded, onLoaded);
  Tap(end->continueLevelButton.Get());
  ASSERT_TRUE(Until([&] { return loaded == 1; }, 300));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelLoaded, onLoaded);
  EXPECT_EQ(Korvane::Game::IGameManager::Instance()->GetLevelNumber(), 5);
  ASSERT_NE(Find<Level>(), nullptr);
  EXPECT_NE(Find<Level>()->GetInstanceID(), levelId);
  // The next level starts as soon as its start menu has had its first frame.
  ASSERT_TRUE(Until([] { return Find<Level>()->currentState == Level::ePlaying; }, 300));

  // A new run of the program starts from the level just reached.
  session_.reset();
  App::SessionSettings s;
  s.runtime.dataDir = dataDir_.string();
  s.runtime.openPreferences = true;
  App::GameSession next(s);
  std::string error;
  ASSERT_TRUE(next.Begin(error)) << error;
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("CurrentLevel", 0), 5);
  EXPECT_EQ(Korvane::Game::IGameManager::Instance()->GetLevelNumber(), 5);
}

TEST_F(GameFlow, TheGearOpensTheSettingsOverTheStartMenuAndTheLosePanel) {
  Start(kFanLevel);
  // Over a panel's dimming overlay the gear still takes the tap; closing the
  // settings leaves that panel as it was, its button working.
  auto gearOver = [&](auto find) {
    ASSERT_TRUE(Until([&] { return Opened(find()); }, 600));
    Panel* panel = find();
    auto* gear = Find<Menu::DefaultSettingsButtonPanel>();
    auto* settings = Find<Menu::DefaultSettingsMenuPanel>();
    ASSERT_TRUE(gear->sceneObject()->activeInHierarchy());
    Tap(gear->settingsButton.Get());
    ASSERT_TRUE(Until([&] { return Opened(settings); }, 120)) << panel->objectName();
    Tap(settings->closeButton.Get());
    ASSERT_TRUE(Until(
        [&] {
          return settings->CurrentState() == Panel::eClosed &&
                 gear->sceneObject()->activeInHierarchy();
        },
        120));
    EXPECT_TRUE(Opened(panel));
  };
  gearOver(Find<Menu::DefaultStartMenuPanel>);
  TapStart();
  Level* level = Find<Level>();
  ASSERT_TRUE(Until([&] { return level->currentState == Level::eLosed; }, 60 * 120));
  gearOver(Find<Menu::DefaultLoseLevelPanel>);
  auto* lose = Find<Menu::DefaultLoseLevelPanel>();
  int loaded = 0;
  auto onLoaded = GlobalEventCallback::FromFunction([&] { ++loaded; });
  GlobalGameEvents::RegisterEvent(Events::Game::LevelLoaded, onLoaded);
  Tap(lose->restartLevelButton.Get());
  const bool reloaded = Until([&] { return loaded == 1; }, 300);
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelLoaded, onLoaded);
  EXPECT_TRUE(reloaded);
}

// A session asked for one level goes on after the outcome until the built-in
// player has closed the end panel and the game has moved on, as a person's
// play would: won, the next level is loaded and the number saved; lost, the
// level is loaded again under the same number.
TEST(GameFlowLastPanel, TheSessionEndsOnceTheLastEndPanelHasLedOn) {
  struct Case {
    const char* name;
    bool win;
    int levelAfter;
  };
  for (const Case c : {Case{"won", true, 5}, Case{"lost", false, 4}}) {
    SCOPED_TRACE(c.name);
    const TestSupport::TempDataDir dir(c.name);
    App::SessionSettings s;
    s.runtime.dataDir = dir.data().string();
    s.runtime.openPreferences = true;
    s.level = 4;
    s.menus = true;  // taps, and nobody steers
    s.levels = 1;
    s.closeLastPanel = true;
    {
      App::GameSession session(s);
      std::string error;
      ASSERT_TRUE(session.Begin(error)) << error;
      AppTest::UseTestLevel(kFanLevel);
      int first = 0;
      while (session.Step()) {
        const Level* l = Find<Level>();
        if (!first && l && l->currentState == Level::ePlaying) {
          first = l->GetInstanceID();
          // An empty carpet wins; nobody steering against the fans loses.
          if (c.win)
            for (auto* fan : Engine::FindObjectsOfType<CrowdCharacterController>())
              Engine::DestroyImmediate(fan->sceneObject());
        }
      }
      ASSERT_TRUE(session.error().empty()) << session.error();
      ASSERT_EQ(session.outcomes()->all().size(), 1u);
      EXPECT_EQ(session.outcomes()->all()[0].won, c.win);
      EXPECT_EQ(session.outcomes()->loadsSinceOutcome(), 1);
      // The outcome's level is gone: its end panel closed and led on.
      ASSERT_NE(Find<Level>(), nullptr);
      EXPECT_NE(Find<Level>()->GetInstanceID(), first);
      EXPECT_NE(Find<Level>()->currentState, Level::eLosed);
      EXPECT_EQ(Korvane::Game::IGameManager::Instance()->GetLevelNumber(), c.levelAfter);
      EXPECT_EQ(Engine::PlayerPrefs::GetInt("CurrentLevel", 0), c.levelAfter);
    }
  }
}

TEST(GameFlowStuck, ALevelThatNothingStartsIsReportedEarly) {
  // A level scene without a start menu, while the main scene's menus are gone.
  App::SessionSettings s;
  s.menus = true;
  s.levels = 1;
  App::GameSession session(s);
  std::string error;
  ASSERT_TRUE(session.Begin(error)) << error;
  AppTest::UseTestLevel("scenes/LevelScene.json");
  while (session.Step()) {
  }
  EXPECT_NE(session.error().find("level 1: its scene loaded but nothing started it"),
            std::string::npos)
      << session.error();
  EXPECT_LT(session.frame(), 60 * 30);
  EXPECT_TRUE(session.outcomes()->all().empty());
}

}  // namespace
