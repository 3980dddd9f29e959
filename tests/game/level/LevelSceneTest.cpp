// The shipped main and level scenes played headless with no input: the star
// rides in, waits, walks the carpet alone and wins; the end-level panel's
// continue moves on to level 2, saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "game/BodyguardGameManager.h"
#include "game/BodyguardLevelPanel.h"
#include "game/CameraController.h"
#include "game/Level.h"
#include "game/StarController.h"
#include "game/StarSpotlight.h"
#include "tests/game/level/StarRig.h"

namespace fs = std::filesystem;
using Korvane::UI::Panel;
using Korvane::UI::DefaultLevelMenu::DefaultEndLevelPanel;
using Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel;

namespace {

TEST(ShippedScenes, ALevelWithoutFansIsWonAndContinuesToTheNext) {
  const fs::path dir =
      fs::temp_directory_path() / ("bodyguard-scenes-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    o.dataDir = dir.string();
    o.openPreferences = true;
    Engine::Runtime rt(o);
    Engine::SceneManager::SetBuildList(
        {{"Main", "scenes/Main.json"}, {"LevelScene", "scenes/LevelScene.json"}});
    Engine::LogCapture cap;
    ASSERT_TRUE(Engine::SceneManager::LoadScene("Main"));
    ASSERT_TRUE(GameTest::SecondsUntil(
                    rt, [] { return Engine::FindObjectOfType<Level>() != nullptr; }, 2) >= 0);
    rt.Frames(2);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "LevelScene");
    auto* level = Engine::FindObjectOfType<Level>();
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
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("CurrentLevel"), 2);
    EXPECT_EQ(Korvane::Game::IGameManager::Instance()->GetLevelNumber(), 2);
    EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  }
  fs::remove_all(dir);
}

}  // namespace
