// Analytics reports from the bus's game-flow events, through the default
// handler's log lines and the publisher kit's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "Z_External/KorvaneFramework/managers/BrimletAnalyticsHandler.h"
#include "Z_External/KorvaneFramework/managers/GameAnalyticsManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/AnalyticsKit.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDataDir.h"

namespace {
using Korvane::Game::GlobalGameEvents;
using Korvane::Manager::Analytics::AnalyticsHandler;
using Korvane::Manager::Analytics::GameAnalyticsManager;
namespace Events = Korvane::Game::GlobalEvent;

struct Recording : AnalyticsHandler {
  // Not owned. The vector belongs to the fixture and must outlive the handler, which writes to it
  // even while its manager is being destroyed.
  std::vector<std::string>* out;
  explicit Recording(std::vector<std::string>* o) : out(o) {}
  void OnGameStarted() override { out->push_back("game-start"); }
  void OnGameEnded(int s) override { out->push_back("game-end " + std::to_string(s)); }
  void OnLevelStart(int n) override { out->push_back("level-start " + std::to_string(n)); }
  void OnLevelEnd(int n, bool f) override {
    out->push_back("level-end " + std::to_string(n) + (f ? " won" : " lost"));
  }
  void CustomEvent(const std::string& e) override { out->push_back("custom " + e); }
};

class Analytics : public TestSupport::WithTempDataDir<> {
 protected:
  Analytics() {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    // Sends the kit's file into this test's temporary directory, so each test starts with no lines
    // from another.
    o.dataDir = dir.string();
    rt = std::make_unique<Engine::Runtime>(o);
  }
  // Members are destroyed in reverse order, which would free the log before the runtime. A manager
  // that goes away reports the end of the game, so the runtime is shut down here while the log and
  // the directory still exist.
  ~Analytics() override { rt.reset(); }
  GameAnalyticsManager* MakeManager(int flags = GameAnalyticsManager::eAll) {
    auto* o = Engine::SceneObject::Create("Analytics");
    // The flags and the handler are set while the object is inactive, so they are in force from
    // the manager's first moment.
    o->SetActive(false);
    auto* m = o->AddComponent<GameAnalyticsManager>();
    m->analyticsEvents = flags;
    m->SetHandler(std::make_unique<Recording>(&log));
    o->SetActive(true);
    return m;
  }
  std::vector<nlohmann::json> KitLines() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(Engine::AnalyticsKit::FilePath());
    // One JSON object per line. A malformed line makes parse throw and fails the test; a file that
    // does not exist gives an empty list.
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
  }
  // Initialised before the constructor body runs, which already needs it for the data directory.
  std::filesystem::path dir = tempData.data();
  std::unique_ptr<Engine::Runtime> rt;
  std::vector<std::string> log;
};

TEST_F(Analytics, FlowEventsBecomeReportsWithoutAGameManager) {
  auto* m = MakeManager();
  GlobalGameEvents::DispatchEvent(Events::Game::StartGame);
  GlobalGameEvents::DispatchEvent(Events::Game::StartLevel);
  GlobalGameEvents::DispatchEvent(Events::Game::LevelLose);
  // Moving on to the next level is what reports the current one as won; there is no separate win
  // event in this sequence.
  GlobalGameEvents::DispatchEvent(Events::Game::GoToNextLevel);
  m->CustomEvent("tapped");
  // Destroys the manager at once rather than at the end of a frame, so its game-end report is in
  // the log before the comparison. The level and the score are -1 because there is no game manager
  // to ask.
  Engine::DestroyImmediate(m->sceneObject());
  EXPECT_EQ(log, (std::vector<std::string>{"game-start", "level-start -1", "level-end -1 lost",
                                           "level-end -1 won", "custom tapped", "game-end -1"}));
  // Gone managers leave nothing on the bus.
  log.clear();
  // A manager that failed to unsubscribe would be called here after its destruction.
  GlobalGameEvents::DispatchEvent(Events::Game::StartGame);
  EXPECT_TRUE(log.empty());
}

TEST_F(Analytics, FlagsFilterTheKindsOfReport) {
  // Only the game kind is let through, so the level start and the lost level arrive on the bus but
  // leave no report.
  MakeManager(GameAnalyticsManager::eGameEvents);
  GlobalGameEvents::DispatchEvent(Events::Game::StartGame);
  GlobalGameEvents::DispatchEvent(Events::Game::StartLevel);
  GlobalGameEvents::DispatchEvent(Events::Game::LevelLose);
  EXPECT_EQ(log, (std::vector<std::string>{"game-start"}));
}

TEST_F(Analytics, PublisherKitWritesOneLinePerReport) {
  // Used directly, without a manager or the bus, so the four calls below account for every line in
  // the file.
  Korvane::Manager::Analytics::BrimletAnalyticsHandler kit;
  kit.OnLevelStart(3);
  kit.OnLevelEnd(3, false);
  kit.OnLevelStart(4);
  kit.CustomEvent("x");
  const auto lines = KitLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["operation"], "GameStarted");
  // The level number passed in is not written: levels 3 and 4 both give this fixed text.
  EXPECT_EQ(lines[0]["level"], "UserLevelNumber");
  EXPECT_EQ(lines[1]["operation"], "GameFinished");
  EXPECT_EQ(lines[1]["completed"], false);
  EXPECT_EQ(lines[1]["score"], 0);
  EXPECT_EQ(lines[2]["level"], "UserLevelNumber");  // the same text for every level
  EXPECT_EQ(lines[3]["event"], "x");
  EXPECT_TRUE(lines[3]["time"].is_number());
}

TEST_F(Analytics, AnUnwritableKitFileIsReportedOnceAndIgnored) {
  // The directory "missing" is never created, so the file cannot be opened. Both events fail to be
  // written, but only the first may log an error, or a bad path would flood the log.
  Engine::AnalyticsKit::SetFilePath((dir / "missing" / "analytics.jsonl").string());
  Engine::LogCapture cap;
  Engine::AnalyticsKit::CustomEvent("a");
  Engine::AnalyticsKit::CustomEvent("b");
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u);
}

// Stands in for a real game with a fixed level number, so the manager has something to ask.
class LevelThreeManager : public Korvane::Game::IGameManager {
 public:
  int GetLevelNumber() override { return 3; }
};

TEST_F(Analytics, LostLevelThreeAndANextLevelWithTheGameManager) {
  auto* gm = Engine::SceneObject::Create("Game");
  gm->SetActive(false);
  // Set before activation, so that the game manager does not act on a scene configuration when it
  // wakes.
  gm->AddComponent<LevelThreeManager>()->sceneConfiguration = Korvane::Game::IGameManager::eNone;
  gm->SetActive(true);
  auto* o = Engine::SceneObject::Create("Analytics");
  o->SetActive(false);
  // No handler is set here, so the reports take the default route, which ends in the kit's file.
  auto* m = o->AddComponent<GameAnalyticsManager>();
  o->SetActive(true);
  rt->Frame();
  GlobalGameEvents::DispatchEvent(Events::Game::StartLevel);
  GlobalGameEvents::DispatchEvent(Events::Game::LevelLose);
  // Follows a loss of the same level, which must not suppress or double the report of the finished
  // one.
  GlobalGameEvents::DispatchEvent(Events::Game::GoToNextLevel);
  (void)m;
  std::vector<nlohmann::json> finished;
  // The level start writes a line as well, so only the finish reports are kept before counting.
  for (const auto& l : KitLines())
    if (l["operation"] == "GameFinished") finished.push_back(l);
  // One report for the loss and exactly one for the finished level.
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0]["completed"], false);
  EXPECT_EQ(finished[1]["completed"], true);
}

}  // namespace
