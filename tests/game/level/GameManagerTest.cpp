// The game's manager: the stored level number, saved as soon as a level is
// won and read again by the next run, and the level scene it picks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/level/BodyguardGameManager.h"
#include "tests/support/TempDataDir.h"

using Korvane::Game::GlobalGameEvents;
using Korvane::Game::IGameManager;
namespace GE = Korvane::Game::GlobalEvent;
namespace fs = std::filesystem;

namespace {

// The level number is followed from win to win and from run to run, each runtime being opened on a
// data folder chosen by the test. A win is sent as a global event; the manager raises the number
// and stores it at once, and the number then decides which level scene is loaded. Restarts are
// played by closing one runtime and opening another on the same folder, or by a child process that
// exits abruptly. The options turn the preferences on and leave the shipped scene list out, so
// tests that need scenes set a short list of fixtures.
Engine::RuntimeOptions Options(const fs::path& dataDir) {
  Engine::RuntimeOptions o;
  o.loadBuildList = false;
  o.dataDir = dataDir.string();
  o.openPreferences = true;
  return o;
}

BodyguardGameManager* AddManager() {
  return Engine::SceneObject::Create("GameManager")->AddComponent<BodyguardGameManager>();
}

std::string Scene(const std::string& file) {
  return std::string(BODYGUARD_TEST_FIXTURES) + "/scenes/" + file;
}

// One folder for each test, shared by the runtimes that the test opens one after another.
class DataDir : public TestSupport::WithTempDataDir<> {
 protected:
  fs::path dir = tempData.data();
};

TEST_F(DataDir, FirstRunPlaysLevelOneAndEachWinAddsOneSavedAtOnce) {
  Engine::Runtime rt(Options(dir));
  BodyguardGameManager* gm = AddManager();
  // Starting up writes nothing; level 1 is the answer for a store without the key.
  EXPECT_FALSE(Engine::PlayerPrefs::HasKey("CurrentLevel"));
  EXPECT_EQ(gm->GetLevelNumber(), 1);
  EXPECT_EQ(gm->levelSceneIndex, 0);
  std::vector<int> reported;
  // The reporter holds a reference to the local list, so it is taken out again after the last win,
  // before the list goes away.
  IGameManager::SetLevelEndReporter([&](int n, bool) { reported.push_back(n); });
  GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
  EXPECT_EQ(gm->GetLevelNumber(), 2);
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("CurrentLevel"), 2);
  GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
  IGameManager::SetLevelEndReporter(nullptr);
  EXPECT_EQ(gm->GetLevelNumber(), 3);
  // The index counts from 0 and the level from 1, so level 3 gives index 2.
  EXPECT_EQ(gm->levelSceneIndex, 2);
  // Analytics hears the number of the level just finished.
  EXPECT_EQ(reported, (std::vector<int>{1, 2}));
}

TEST_F(DataDir, TheLevelNumberSurvivesARunThatEndsWithoutShuttingDown) {
  // A separate process is used because a runtime leaving its scope here would shut down in the
  // ordinary way and could save then.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit codes tell the parent what happened: 1 if the run did not begin at level 1, 2 if the
    // win was not counted, 0 if both were right.
    int code = 1;
    {
      Engine::Runtime rt(Options(dir));
      BodyguardGameManager* gm = AddManager();
      if (gm->GetLevelNumber() == 1) {
        GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
        code = gm->GetLevelNumber() == 2 ? 0 : 2;
      }
      // Killed mid-run: only what NextLevel saved itself is on disk.
      std::_Exit(code);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only after a normal exit, so a child ended by a signal fails
  // here first.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  {
    Engine::Runtime rt(Options(dir));
    BodyguardGameManager* gm = AddManager();
    EXPECT_EQ(gm->GetLevelNumber(), 2);
    EXPECT_EQ(gm->levelSceneIndex, 1);
    GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
  }
  // A second runtime in the same process on the same folder.
  Engine::Runtime rt(Options(dir));
  EXPECT_EQ(AddManager()->GetLevelNumber(), 3);
}

TEST_F(DataDir, RestartKeepsTheLevelNumber) {
  Engine::Runtime rt(Options(dir));
  BodyguardGameManager* gm = AddManager();
  GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
  // Sent after a win, so that the number to be kept is 2 and cannot be mistaken for the starting
  // value.
  GlobalGameEvents::DispatchEvent(GE::Game::LevelRestart);
  rt.Frames(3);
  EXPECT_EQ(gm->GetLevelNumber(), 2);
}

TEST_F(DataDir, TheLevelNumberPicksTheSceneFromTheList) {
  Engine::Runtime rt(Options(dir));
  // The first entry is the main scene and is not counted as a level; the levels are the two after
  // it.
  Engine::SceneManager::SetBuildList({{"GameMain", Scene("GameMain.json")},
                                      {"LevelA", Scene("LevelA.json")},
                                      {"LevelB", Scene("LevelB.json")}});
  Engine::SceneManager::LoadScene("GameMain");
  auto* gm = IGameManager::CastInstance<BodyguardGameManager>();
  ASSERT_NE(gm, nullptr);
  rt.Frames(3);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "LevelA");
  // These are levels 2, 3 and 4. The list wraps round: (level - 1) % 2 gives 1, 0, 1, where 0 is
  // LevelA.
  const std::vector<std::string> expected = {"LevelB", "LevelA", "LevelB"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
    rt.Frames(3);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), expected[i])
        << "level " << gm->GetLevelNumber();
    // The main scene and one level: the level before has been unloaded, not left underneath.
    EXPECT_EQ(Engine::SceneManager::sceneCount(), 2);
  }
  EXPECT_EQ(gm->GetLevelNumber(), 4);
}

// A stored number from a damaged or hand-edited store: the game plays a
// level of the list (never "no level scene", never an overflow), says once
// what it found, and the next win saves a good number over it.
TEST_F(DataDir, AStoredLevelOutOfRangeIsRepairedWithOneWarning) {
  struct Case {
    int stored;
    int level;          // what the game plays
    const char* scene;  // of LevelA, LevelB in turn
    int afterWin;
  };
  // Numbers are held between 1 and 1000000. Within that range the scene follows (level - 1) % 2:
  // 20 gives 19 % 2 = 1, LevelB. A win at the top stays at 1000000. The lowest int is written as a
  // subtraction because 2147483648 does not fit in an int.
  const Case cases[] = {
      {0, 1, "LevelA", 2},
      {-5, 1, "LevelA", 2},
      {1, 1, "LevelA", 2},
      {20, 20, "LevelB", 21},
      {21, 21, "LevelA", 22},
      {1000000, 1000000, "LevelB", 1000000},
      {1000001, 1000000, "LevelB", 1000000},
      {2147483647, 1000000, "LevelB", 1000000},
      {-2147483647 - 1, 1, "LevelA", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    // A new folder for each case, declared before the runtime so that it is removed only after the
    // runtime has closed.
    const TestSupport::TempDataDir fresh("stored-level");
    Engine::LogCapture cap;
    Engine::Runtime rt(Options(fresh.data()));
    // Stored before the main scene is loaded, since the manager in that scene reads the number as
    // it starts.
    Engine::PlayerPrefs::SetInt("CurrentLevel", c.stored);
    Engine::SceneManager::SetBuildList({{"GameMain", Scene("GameMain.json")},
                                        {"LevelA", Scene("LevelA.json")},
                                        {"LevelB", Scene("LevelB.json")}});
    Engine::SceneManager::LoadScene("GameMain");
    auto* gm = IGameManager::CastInstance<BodyguardGameManager>();
    ASSERT_NE(gm, nullptr);
    rt.Frames(3);
    EXPECT_EQ(gm->GetLevelNumber(), c.level);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), c.scene);
    EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
    const std::string warning = "Stored \"CurrentLevel\" is " + std::to_string(c.stored);
    // A warning is expected exactly when the number played differs from the one stored, so the
    // edge values 1 and 1000000 must stay quiet.
    const bool repaired = c.level != c.stored;
    EXPECT_EQ(cap.Count(Engine::LogType::Warning), repaired ? 1u : 0u) << cap.Dump();
    EXPECT_EQ(cap.Contains(Engine::LogType::Warning, warning), repaired) << cap.Dump();
    // Only a win writes: the store keeps what it had until then.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("CurrentLevel"), c.stored);
    GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
    rt.Frames(3);
    EXPECT_EQ(gm->GetLevelNumber(), c.afterWin);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("CurrentLevel"), c.afterWin);
    EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  }
}

}  // namespace
