/*
 * Drives a small game manager through real engine frames and checks which hooks, bus events and
 * scene changes follow. Most tests use one fixture, which opens a runtime on a temporary data
 * folder, sets a build list, loads the main scene and then takes the manager out of it. Control
 * enters through bus events or the first frame; results are read from the manager's hook trace, a
 * second trace of bus events, and the engine's scene list. Scene loads finish in a later frame, so
 * the number of frames run before each check matters. The bus, the build list and the level
 * reporter are static, so what a test subscribes or sets there has to be taken back.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/DefineSettings.h"
#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "Z_External/KorvaneFramework/core/KorvaneFramework.h"
#include "Z_External/KorvaneFramework/core/Platform.h"
#include "Z_External/KorvaneFramework/core/SceneManager.h"
#include "Z_External/KorvaneFramework/data/PrefsInt.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"
#include "tests/support/TempDataDir.h"

using Korvane::Callback;
using Korvane::Game::GlobalGameEvents;
using Korvane::Game::IGameManager;
using Korvane::Game::LevelList;
namespace GE = Korvane::Game::GlobalEvent;
namespace fs = std::filesystem;

namespace KorvaneTest {

// A game's manager in small: the persistent level number and a trace of the hooks.
class KtGameManager : public IGameManager {
 public:
  std::vector<std::string> trace;
  // Stays null until SingletonAwake has run; GetLevelNumber answers -1 in that state.
  std::unique_ptr<Korvane::Data::PrefsInt> currentLevelNumber;

  int GetLevelNumber() override { return currentLevelNumber ? currentLevelNumber->value : -1; }
  void StartLevel() override { trace.push_back("StartLevel"); }
  void RestartLevel() override { trace.push_back("RestartLevel"); }
  void StartGame() override { trace.push_back("StartGame"); }
  // Saves at once, so the new number is on disk even if the process ends right after. Relies on
  // SingletonAwake having created the number: unlike GetLevelNumber it makes no null check.
  void NextLevel() override {
    trace.push_back("NextLevel");
    currentLevelNumber->value += 1;
    currentLevelNumber->Save();
  }
  void OnStartGameManager() override { trace.push_back("OnStartGameManager"); }
  void EndGame() override { trace.push_back("EndGame"); }
  void OnLevelLoaded() override { trace.push_back("OnLevelLoaded"); }
  void Quit() { DestroySingleton(); }

 protected:
  // The number is created before the base class wakes, so a hook run from there can already read
  // it. With nothing stored under "CurrentLevel" it starts at 1.
  void SingletonAwake() override {
    currentLevelNumber = std::make_unique<Korvane::Data::PrefsInt>("CurrentLevel", 1);
    IGameManager::SingletonAwake();
  }
};

ENGINE_REGISTER_TYPE(KtGameManager, "KtGameManager") { t.Base<IGameManager>(); }

}  // namespace KorvaneTest

using KorvaneTest::KtGameManager;

namespace {

std::string Scene(const std::string& file) {
  return std::string(BODYGUARD_TEST_FIXTURES) + "/scenes/" + file;
}

// The build list is left out because the tests supply their own. Preferences are opened in the
// given folder, so two runtimes given the same folder share the saved level number.
Engine::RuntimeOptions Options(const fs::path& dataDir) {
  Engine::RuntimeOptions o;
  o.loadBuildList = false;
  o.dataDir = dataDir.string();
  o.openPreferences = true;
  return o;
}

// Maps the short names used by the tests to fixture files. It must run before a scene is loaded by
// such a name.
void UseTestBuildList() {
  Engine::SceneManager::SetBuildList({{"GameMain", Scene("GameMain.json")},
                                      {"LevelScene", Scene("LevelScene.json")},
                                      {"LevelB", Scene("LevelB.json")}});
}

// Records the two level events in the order the bus delivers them. Only events dispatched during
// its lifetime are seen, so where a test declares it decides what counts.
struct BusTrace {
  std::vector<std::string> seen;
  void Loaded() { seen.push_back("LevelLoaded"); }
  void Started() { seen.push_back("StartLevel"); }
  BusTrace() {
    GlobalGameEvents::RegisterEvent(GE::Game::LevelLoaded,
                                    Callback<>::Bind(this, &BusTrace::Loaded));
    GlobalGameEvents::RegisterEvent(GE::Game::StartLevel,
                                    Callback<>::Bind(this, &BusTrace::Started));
  }
  // The callbacks are built anew here; that matches because two callbacks bound to the same object
  // and method compare equal. Without the removal the static bus would keep pointers to a dead
  // object.
  ~BusTrace() {
    GlobalGameEvents::UnregisterEvent(GE::Game::LevelLoaded,
                                      Callback<>::Bind(this, &BusTrace::Loaded));
    GlobalGameEvents::UnregisterEvent(GE::Game::StartLevel,
                                      Callback<>::Bind(this, &BusTrace::Started));
  }
};

// The temporary folder belongs to the base class, so it exists before the runtime opens it and is
// removed only after the runtime has ended.
class GameFlow : public TestSupport::WithTempDataDir<> {
 protected:
  // Loads the scene but runs no frame. The manager is awake yet has not started, so a test body
  // can still change its settings before the first frame acts on them.
  GameFlow() : rt(Options(tempData.data())) {
    UseTestBuildList();
    Engine::SceneManager::LoadScene("GameMain");
    gm = IGameManager::CastInstance<KtGameManager>();
  }
  Engine::Runtime rt;
  // Owned by its scene object, not by the fixture; it dangles once that object is destroyed.
  KtGameManager* gm = nullptr;
};

}  // namespace

// With three scenes, eMod turns 4 into 1 and 3 into 0, but a negative index gives -1 instead of
// wrapping to the end. eClamp pulls 4 down to 2 and -1 up to 0. eNone hands the index through
// unchanged, even outside the list.
TEST(LevelListRule, IndexTable) {
  struct Case {
    LevelList::EIndexLimit rule;
    int index;
    int expected;
  };
  const Case cases[] = {
      {LevelList::eMod, 0, 0},    {LevelList::eMod, 4, 1},   {LevelList::eMod, 3, 0},
      {LevelList::eMod, -1, -1},  {LevelList::eMod, -4, -1}, {LevelList::eClamp, 4, 2},
      {LevelList::eClamp, -1, 0}, {LevelList::eClamp, 1, 1}, {LevelList::eNone, 4, 4},
      {LevelList::eNone, -1, -1},
  };
  LevelList list;
  list.levelSceneList = {"A", "B", "C"};
  for (const Case& c : cases) {
    list.indexLimitManagement = c.rule;
    EXPECT_EQ(list.GetIndex(c.index), c.expected) << "rule " << c.rule << " index " << c.index;
  }
  list.indexLimitManagement = LevelList::eMod;
  EXPECT_EQ(list.GetSceneName(4), "B");
}

// Each of the three lookups gives an empty name and logs one error: the empty list, index 5 of two
// scenes, and -1, which eMod leaves negative.
TEST(LevelListRule, NoSceneForAnIndexOutsideTheList) {
  Engine::LogCapture cap;
  LevelList list;
  EXPECT_EQ(list.GetSceneName(0), "");  // empty list
  list.levelSceneList = {"A", "B"};
  list.indexLimitManagement = LevelList::eNone;
  EXPECT_EQ(list.GetSceneName(5), "");
  list.indexLimitManagement = LevelList::eMod;
  EXPECT_EQ(list.GetSceneName(-1), "");
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 3u);
  EXPECT_TRUE(cap.Contains("<LevelList>No level scene for index 5 (2 scenes in the list)"));
}

TEST(FrameworkRecords, VersionPlatformAndDefines) {
  EXPECT_EQ(Korvane::KorvaneFramework::fullversion, "0.7.3195");
  EXPECT_EQ(Korvane::KorvaneFramework::frameworkPath, "Assets/Z_External/KorvaneFramework");
  EXPECT_EQ(Korvane::KorvaneFramework::resourcesPath,
            "Assets/Z_External/KorvaneFramework/Resources");
  EXPECT_EQ(Korvane::Platform::SelectPlatformValue<int>(1, 2, 3), 1);
  const Korvane::DefineSettings d(Korvane::DefineSettings::eAll, "tip", 3);
  EXPECT_EQ(static_cast<int>(d.supportedPlatform), 2147483647);
  // The asset lookup below goes through the engine, so a runtime has to be alive by then.
  Engine::Runtime rt;
  EXPECT_NE(
      Korvane::KorvaneFramework::LoadFrameworkAsset<Engine::DataAsset>("DebugLogData", "Debug"),
      nullptr);
}

TEST_F(GameFlow, StartGameLoadsTheLevelSceneNextToTheMainScene) {
  ASSERT_NE(gm, nullptr);
  BusTrace bus;
  rt.Frame();  // Start: the manager dispatches StartGame, the load begins
  EXPECT_EQ(gm->trace, (std::vector<std::string>{"OnStartGameManager", "StartGame"}));
  EXPECT_TRUE(bus.seen.empty());
  rt.Frame();
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "LevelScene");
  EXPECT_TRUE(Engine::SceneManager::GetSceneByName("GameMain").IsValid());
  EXPECT_EQ(bus.seen, std::vector<std::string>{"LevelLoaded"});
  EXPECT_EQ(gm->trace.back(), "OnLevelLoaded");
  // The manager's load callback is one-shot. If it stayed subscribed, a later scene load would
  // announce the level a second time.
  EXPECT_EQ(Korvane::SceneManager::OnSceneLoaded.Count(), 0u);
}

// With the level scene already present there is nothing to wait for, so both events arrive within
// the first frame. The scene is loaded before that frame because the manager looks for it when it
// starts.
TEST_F(GameFlow, StartGameWithTheLevelAlreadyLoadedAnnouncesItAtOnce) {
  Engine::SceneManager::LoadScene("LevelScene", Engine::LoadSceneMode::Additive);
  gm->autoStartLevelWhenGameStarted = true;
  BusTrace bus;
  rt.Frame();
  EXPECT_EQ(bus.seen, (std::vector<std::string>{"LevelLoaded", "StartLevel"}));
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "LevelScene");
  EXPECT_FALSE(Korvane::SceneManager::Instance()->IsLoadingScene());
  EXPECT_EQ(gm->trace.back(), "StartLevel");
}

// The first three frames let the opening level load before the trace is set up, so its LevelLoaded
// is not recorded.
TEST_F(GameFlow, NextLevelReportsTheFinishedLevelThenReplacesTheScene) {
  rt.Frames(3);
  // Both copies carry the same name, so only the handle can tell the new scene from the old one.
  const int firstCopy = Engine::SceneManager::GetSceneByName("LevelScene").handle;
  std::vector<std::pair<int, bool>> reports;
  // The reporter is static and captures a local by reference, so it is cleared again as soon as
  // the dispatch is over.
  IGameManager::SetLevelEndReporter([&](int n, bool done) { reports.emplace_back(n, done); });
  BusTrace bus;
  GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
  IGameManager::SetLevelEndReporter(nullptr);
  // The report names level 1, the one just finished, although the number is already 2 when the
  // dispatch returns.
  EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{1, true}}));
  EXPECT_EQ(gm->GetLevelNumber(), 2);
  EXPECT_TRUE(bus.seen.empty());
  rt.Frame();
  const Engine::Scene active = Engine::SceneManager::GetActiveScene();
  EXPECT_EQ(active.name(), "LevelScene");
  EXPECT_NE(active.handle, firstCopy);
  // The main scene plus one level: the old copy has been unloaded, not left beside the new one.
  EXPECT_EQ(Engine::SceneManager::sceneCount(), 2);
  // The next level waits for its start menu.
  EXPECT_EQ(bus.seen, std::vector<std::string>{"LevelLoaded"});
}

TEST_F(GameFlow, RestartReloadsTheLevelOrOnlyRunsTheHook) {
  rt.Frames(3);
  const int firstCopy = Engine::SceneManager::GetSceneByName("LevelScene").handle;
  BusTrace bus;
  GlobalGameEvents::DispatchEvent(GE::Game::LevelRestart);
  rt.Frame();
  EXPECT_NE(Engine::SceneManager::GetActiveScene().handle, firstCopy);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "LevelScene");
  EXPECT_EQ(bus.seen, std::vector<std::string>{"LevelLoaded"});

  // From here a restart only calls the hook. The trace holds just RestartLevel, without
  // OnLevelLoaded, and the scene handle stays the same.
  gm->reloadLevelSceneOnRestart = false;
  const int secondCopy = Engine::SceneManager::GetActiveScene().handle;
  gm->trace.clear();
  bus.seen.clear();
  GlobalGameEvents::DispatchEvent(GE::Game::LevelRestart);
  rt.Frames(2);
  EXPECT_EQ(gm->trace, std::vector<std::string>{"RestartLevel"});
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().handle, secondCopy);
  EXPECT_TRUE(bus.seen.empty());
}

TEST_F(GameFlow, ListConfigurationLoadsTheListedScene) {
  gm->sceneConfiguration = IGameManager::eLevelList;
  gm->levelSceneList.levelSceneList = {"LevelB", "LevelScene"};
  // Level numbers start at 1 and list indices at 0, so level 1 selects the first entry.
  EXPECT_EQ(gm->GetSceneName(), "LevelB");
  rt.Frames(3);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "LevelB");
  gm->sceneConfiguration = IGameManager::eNone;
  EXPECT_EQ(gm->GetSceneName(), "");
}

// The second manager loses its component while its object, StrayManager, stays in the scene. The
// empty trace shows that the first manager was not started again either.
TEST_F(GameFlow, ACopyInTheLevelSceneDoesNotStartTheGameAgain) {
  rt.Frames(3);
  gm->trace.clear();
  Engine::SceneManager::LoadScene(Scene("LevelWithGameManagerCopy.json"),
                                  Engine::LoadSceneMode::Additive);
  rt.Frames(3);
  EXPECT_EQ(IGameManager::Instance(), gm);
  EXPECT_TRUE(gm->trace.empty());
  EXPECT_EQ(Engine::SceneObject::Find("StrayManager")->GetComponent<KtGameManager>(), nullptr);
}

TEST_F(GameFlow, DestroyedManagerLeavesNothingBehindOnTheBus) {
  rt.Frame();  // StartGame: the one-shot load callback is waiting
  ASSERT_EQ(Korvane::SceneManager::OnSceneLoaded.Count(), 1u);
  // Other subscribers may be on this event too, so the check compares with the earlier count
  // instead of expecting zero.
  const std::size_t before = GlobalGameEvents::CallbackCount(GE::Game::GoToNextLevel);
  Engine::DestroyImmediate(gm->sceneObject());
  EXPECT_EQ(GlobalGameEvents::CallbackCount(GE::Game::GoToNextLevel), before - 1);
  EXPECT_EQ(Korvane::SceneManager::OnSceneLoaded.Count(), 0u);
  // These dispatches and the frames after them, in which the pending load can finish, would call
  // into freed memory if a subscription had survived. gm must not be used from here on.
  GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
  GlobalGameEvents::DispatchEvent(GE::Game::StartGame);
  rt.Frames(2);
}

TEST_F(GameFlow, DestroySingletonEndsTheGame) {
  gm->Quit();
  // The trace is read after Quit, which needs the component to outlive the call even though the
  // singleton already counts as invalid.
  EXPECT_EQ(gm->trace.back(), "EndGame");
  EXPECT_FALSE(IGameManager::IsValid());
}

// No scene here brings a scene manager. StartGame then announces the level at once, and going to
// the next level moves the number from 1 to 2 without touching any scene.
TEST(GameFlowWithoutSceneManager, NextLevelOnlyAdvancesTheNumber) {
  const TestSupport::TempDataDir data("nosm");
  const fs::path dir = data.data();
  {
    Engine::Runtime rt(Options(dir));
    auto* gm = Engine::SceneObject::Create("GM")->AddComponent<KtGameManager>();
    Engine::SceneManager::CreateScene("Only");
    const int scenes = Engine::SceneManager::sceneCount();
    BusTrace bus;
    GlobalGameEvents::DispatchEvent(GE::Game::StartGame);
    EXPECT_EQ(bus.seen, std::vector<std::string>{"LevelLoaded"});
    GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
    rt.Frames(2);
    EXPECT_EQ(gm->GetLevelNumber(), 2);
    EXPECT_EQ(Engine::SceneManager::sceneCount(), scenes);
  }
}

// The first run happens in a forked child, so the only thing that can carry the number over to the
// parent is the data folder. The child reports through its exit code: 0 when the number went from
// 1 to 2, 1 when it did not start at 1, and 2 when it did not advance.
TEST(GameFlowAcrossRuns, CurrentLevelSurvivesARestartOfTheProgram) {
  const TestSupport::TempDataDir data("restart");
  const fs::path dir = data.data();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // First run: level 1 is won, the number becomes 2 and is saved.
    int code = 1;
    {
      Engine::Runtime rt(Options(dir));
      auto* gm = Engine::SceneObject::Create("GM")->AddComponent<KtGameManager>();
      if (gm->GetLevelNumber() == 1) {
        GlobalGameEvents::DispatchEvent(GE::Game::GoToNextLevel);
        code = gm->GetLevelNumber() == 2 ? 0 : 2;
      }
    }
    // Ends the child without running destructors, so it neither deletes the folder the parent
    // still needs nor goes on with the remaining tests. The runtime sits in its own block above
    // for the same reason: it has to be closed before this call.
    std::_Exit(code);
  }
  int status = 0;
  // Waiting first ensures the child has finished writing before the parent opens the same folder.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  {
    Engine::Runtime rt(Options(dir));
    auto* gm = Engine::SceneObject::Create("GM")->AddComponent<KtGameManager>();
    EXPECT_EQ(gm->GetLevelNumber(), 2);
  }
}

TEST_F(GameFlow, StartingTheLevelByItselfHidesTheStartMenu) {
  auto* menuObject = Engine::SceneObject::Create("StartMenu");
  ASSERT_NE(menuObject->AddComponent("DefaultStartMenuPanel"), nullptr);
  // Set before the first frame, because the manager decides on starting the level by itself during
  // its start.
  gm->autoStartLevelWhenGameStarted = true;
  BusTrace bus;
  rt.Frames(3);
  EXPECT_FALSE(menuObject->activeSelf());
  ASSERT_GE(bus.seen.size(), 2u);
  EXPECT_EQ(bus.seen[0], "LevelLoaded");
  EXPECT_EQ(bus.seen[1], "StartLevel");
}
