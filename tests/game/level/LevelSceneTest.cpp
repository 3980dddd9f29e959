// The shipped main scene with its level list, played headless: a level
// without fans (a fixture made of the shipped level pieces) is won and its
// continue moves on to level 2, saved, which then starts by itself; the
// shipped first level played with no input at all is lost and its restart
// reloads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/level/BodyguardGameManager.h"
#include "game/level/BodyguardLevelPanel.h"
#include "game/level/CameraController.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"
#include "game/level/StarSpotlight.h"
#include "tests/game/level/StarRig.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;
using Korvane::UI::Panel;
using Korvane::UI::DefaultLevelMenu::DefaultEndLevelPanel;
using Korvane::UI::DefaultLevelMenu::DefaultLoseLevelPanel;
using Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel;

namespace {

std::string Fixture(const char* file) {
  return std::string(BODYGUARD_TEST_FIXTURES) + "/scenes/" + file;
}

// A fresh data folder per test, so the level number starts at 1.
class ShippedScenes : public TestSupport::WithTempDataDir<> {
 protected:
  void SetUp() override {
    // Each test is a fresh start of the game, start menu included, even when
    // the tests share one process.
    Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel::ResetFirstTime();
  }

  Engine::RuntimeOptions Options() const {
    Engine::RuntimeOptions o;
    o.dataDir = dir.string();
    o.openPreferences = true;
    return o;
  }

  // Loads the main scene and waits for the level scene next to it.
  Level* StartGame(Engine::Runtime& rt) {
    EXPECT_TRUE(Engine::SceneManager::LoadScene("Main"));
    EXPECT_GE(GameTest::SecondsUntil(
                  rt, [] { return Engine::FindObjectOfType<Level>() != nullptr; }, 2),
              0);
    rt.Frames(2);
    return Engine::FindObjectOfType<Level>();
  }

  fs::path dir = tempData.data();
};

TEST_F(ShippedScenes, ALevelWithoutFansIsWonAndContinuesToTheNext) {
  Engine::RuntimeOptions o = Options();
  o.loadBuildList = false;
  Engine::Runtime rt(o);
  // The main scene's list names its levels; both play the fan-free fixture.
  Engine::SceneManager::SetBuildList({{"Main", "scenes/Main.json"},
                                      {"Level01", Fixture("QuietLevel.json")},
                                      {"Level02", Fixture("QuietLevel.json")}});
  Engine::LogCapture cap;
  Level* level = StartGame(rt);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Level01");
  auto* star = Engine::FindObjectOfType<StarController>();
  auto* spot = Engine::FindObjectOfType<StarSpotlight>();
  ASSERT_NE(star, nullptr);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(level->currentState, Level::eWaiting);
  EXPECT_EQ(spot->spotlight->intensity, 0);

  // Riding in, then waiting on the starting point while the start menu shows.
  ASSERT_GE(GameTest::SecondsUntil(
                rt, [&] { return star->introFinished; }, 6),
            0);
  EXPECT_EQ(spot->spotlight->intensity, 4);
  auto* menu = Engine::FindObjectOfType<DefaultStartMenuPanel>();
  ASSERT_NE(menu, nullptr);
  menu->ForceClosePanel();  // as the start button does
  ASSERT_GE(GameTest::SecondsUntil(
                rt, [&] { return level->currentState == Level::ePlaying; }, 2),
            0);
  auto* lifePanel = Engine::FindObjectOfType<BodyguardLevelPanel>(true);
  ASSERT_NE(lifePanel, nullptr);
  EXPECT_EQ(lifePanel->LifePoint(), "3");

  const float walk = GameTest::SecondsUntil(
      rt, [&] { return star->reachedPoint; }, 30);
  EXPECT_NEAR(walk, 40 / star->speed, 1.0f);
  rt.Frame();
  EXPECT_EQ(level->currentState, Level::eWon);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Info, "Level Finished"));
  auto* endPanel = Engine::FindObjectOfType<DefaultEndLevelPanel>(true);
  ASSERT_NE(endPanel, nullptr);
  ASSERT_GE(GameTest::SecondsUntil(
                rt, [&] { return endPanel->CurrentState() == Panel::eOpenned; }, 3),
            0);
  EXPECT_TRUE(star->endAnimPlaying);

  endPanel->ForceClosePanel();  // continue
  ASSERT_GE(GameTest::SecondsUntil(
                rt,
                [&] {
                  auto* next = Engine::FindObjectOfType<Level>();
                  return next && next != level;
                },
                3),
            0);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Level02");
  // A later level of a run starts at once: its own start menu starts it in its first frame.
  Level* next = Engine::FindObjectOfType<Level>();
  EXPECT_GE(GameTest::SecondsUntil(
                rt, [&] { return next->currentState == Level::ePlaying; }, 8),
            0)
      << "the next level never started";
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("CurrentLevel"), 2);
  EXPECT_EQ(Korvane::Game::IGameManager::Instance()->GetLevelNumber(), 2);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
}

TEST_F(ShippedScenes, TheFirstLevelPlayedWithoutInputIsLostAndRestarts) {
  Engine::Runtime rt(Options());
  Engine::LogCapture cap;
  Level* level = StartGame(rt);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Level01");
  auto* star = Engine::FindObjectOfType<StarController>();
  ASSERT_NE(star, nullptr);
  ASSERT_GE(GameTest::SecondsUntil(
                rt, [&] { return star->introFinished; }, 6),
            0);
  auto* menu = Engine::FindObjectOfType<DefaultStartMenuPanel>();
  ASSERT_NE(menu, nullptr);
  menu->ForceClosePanel();

  const float lost = GameTest::SecondsUntil(
      rt,
      [&] {
        return level->currentState != Level::ePlaying && level->currentState != Level::eWaiting;
      },
      60);
  ASSERT_GE(lost, 0) << "the level did not end";
  EXPECT_GT(lost, 8.0f) << "lost before the fans could have reached her";
  EXPECT_EQ(level->currentState, Level::eLosed);
  EXPECT_FALSE(star->isAlive);
  auto* losePanel = Engine::FindObjectOfType<DefaultLoseLevelPanel>(true);
  ASSERT_NE(losePanel, nullptr);
  ASSERT_GE(GameTest::SecondsUntil(
                rt, [&] { return losePanel->CurrentState() == Panel::eOpenned; }, 3),
            0);

  ASSERT_TRUE(losePanel->restartLevelButton);
  losePanel->restartLevelButton->onClick.Invoke();
  ASSERT_GE(GameTest::SecondsUntil(
                rt,
                [&] {
                  auto* again = Engine::FindObjectOfType<Level>();
                  return again && again != level;
                },
                3),
            0);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Level01");
  EXPECT_EQ(Korvane::Game::IGameManager::Instance()->GetLevelNumber(), 1);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
}

}  // namespace
