/*
 * Exercises the framework's scene manager on top of the engine's: loading, unloading, activation,
 * build list queries and the four static events. The fixture starts a runtime, sets a build list
 * and loads the main scene, which brings the manager with it. Asynchronous requests raise their
 * start event inside the call and finish in a later frame, so the tests check before and after
 * running a frame. Subscribers have to leave the static events before they are destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Z_External/KorvaneFramework/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

using Korvane::Callback;
using Korvane::SceneManager;

namespace {

// The resulting path is also the form a scene is known by when a manager call is told to match by
// path instead of by name.
std::string Scene(const std::string& file) {
  return std::string(BODYGUARD_TEST_FIXTURES) + "/scenes/" + file;
}

// Records the four events in order.
struct EventLog {
  std::vector<std::string> seen;
  // The callbacks are kept as members so that the destructor removes the very ones that were
  // added. They capture this, so the object must stay where it was built.
  Callback<> startLoad = Callback<>::FromFunction([this] { seen.push_back("startLoad"); });
  Callback<> loaded = Callback<>::FromFunction([this] { seen.push_back("loaded"); });
  Callback<> startUnload = Callback<>::FromFunction([this] { seen.push_back("startUnload"); });
  Callback<> unloaded = Callback<>::FromFunction([this] { seen.push_back("unloaded"); });
  EventLog() {
    SceneManager::OnSceneStartLoad.Add(startLoad);
    SceneManager::OnSceneLoaded.Add(loaded);
    SceneManager::OnSceneStartUnload.Add(startUnload);
    SceneManager::OnSceneUnloaded.Add(unloaded);
  }
  // The events outlive this object; a callback left behind would write into a destroyed vector.
  ~EventLog() {
    SceneManager::OnSceneStartLoad.Remove(startLoad);
    SceneManager::OnSceneLoaded.Remove(loaded);
    SceneManager::OnSceneStartUnload.Remove(startUnload);
    SceneManager::OnSceneUnloaded.Remove(unloaded);
  }
};

class Scenes : public ::testing::Test {
 protected:
  // The runtime member is already running when this body executes. The build list has to come
  // before the load, which looks "Main" up in it.
  Scenes() {
    Engine::SceneManager::SetBuildList({{"Main", Scene("MainScene.json")},
                                        {"LevelScene", Scene("LevelScene.json")},
                                        {"LevelB", Scene("LevelB.json")}});
    Engine::SceneManager::LoadScene("Main");
    manager = SceneManager::Instance();
  }
  // The lambda is called on the spot, because the options must be filled in before the runtime is
  // constructed from them.
  Engine::Runtime rt{[] {
    Engine::RuntimeOptions o;
    o.loadBuildList = false;
    return o;
  }()};
  SceneManager* manager = nullptr;
};

}  // namespace

TEST_F(Scenes, UploadSettingsAreHandedToTheEngine) {
  ASSERT_NE(manager, nullptr);
  const auto s = Engine::SceneManager::GetUploadSettings();
  EXPECT_EQ(s.timeSliceMs, 7);
  EXPECT_EQ(s.bufferSizeMb, 32);
  EXPECT_TRUE(s.persistentBuffer);
}

// Uses its own runtime instead of the fixture, whose main scene would already have applied a time
// slice of 7. Checking that the manager exists shows that the value 2 is not merely due to its
// absence.
TEST(SceneManagerSettings, NotAppliedWhenSwitchedOff) {
  Engine::RuntimeOptions o;
  o.loadBuildList = false;
  Engine::Runtime rt(o);
  ASSERT_TRUE(Engine::SceneManager::LoadScene(Scene("MainSceneNoSettings.json")));
  ASSERT_TRUE(SceneManager::IsValid());
  EXPECT_EQ(Engine::SceneManager::GetUploadSettings().timeSliceMs, 2);
}

TEST_F(Scenes, LoadRaisesStartAtOnceAndLoadedInALaterFrame) {
  EventLog log;
  // Zero before any load has been asked for; after completion it stays at 1 and does not fall
  // back.
  EXPECT_EQ(manager->CurrentLoadingPercentage(), 0.0f);
  manager->LoadSceneAsync("LevelScene", Engine::LoadSceneMode::Additive, false);
  EXPECT_EQ(log.seen, std::vector<std::string>{"startLoad"});
  EXPECT_TRUE(manager->IsLoadingScene());
  rt.Frame();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"startLoad", "loaded"}));
  EXPECT_FALSE(manager->IsLoadingScene());
  EXPECT_EQ(manager->CurrentLoadingPercentage(), 1.0f);
  EXPECT_TRUE(manager->IsSceneLoaded("LevelScene"));
  EXPECT_TRUE(manager->IsSceneLoaded(Scene("LevelScene.json"), true));
  // The main scene and the level, as the load was additive.
  EXPECT_EQ(manager->GetSceneLoadedCount(), 2);
}

// A refused request leaves one error and raises no start event. It is not queued either: two
// frames later LevelB is still absent, and it has to be requested again.
TEST_F(Scenes, SecondLoadWhileOneRunsIsRefused) {
  EventLog log;
  Engine::LogCapture cap;
  manager->LoadSceneAsync("LevelScene", Engine::LoadSceneMode::Additive, false);
  manager->LoadSceneAsync("LevelB", Engine::LoadSceneMode::Additive, false);
  ASSERT_EQ(cap.Count(Engine::LogType::Error), 1u);
  EXPECT_EQ(cap.Entries().back().message,
            "<SceneManager>Unable to load asynchronous scene, (already loading a scene)");
  EXPECT_EQ(cap.Entries().back().context, "Managers");
  EXPECT_EQ(log.seen, std::vector<std::string>{"startLoad"});
  rt.Frames(2);
  EXPECT_FALSE(manager->IsSceneLoaded("LevelB"));
  // Once the first has completed, the next is accepted.
  manager->LoadSceneAsync("LevelB", Engine::LoadSceneMode::Additive, false);
  rt.Frame();
  EXPECT_TRUE(manager->IsSceneLoaded("LevelB"));
  EXPECT_EQ(log.seen, (std::vector<std::string>{"startLoad", "loaded", "startLoad", "loaded"}));
}

TEST_F(Scenes, UnloadRaisesItsEventsThenTheCallback) {
  // Loaded before the event log exists, so the recorded sequence begins with the unload.
  manager->LoadSceneSync("LevelScene", Engine::LoadSceneMode::Additive);
  EventLog log;
  Engine::LogCapture cap;
  manager->UnloadSceneAsync("LevelScene", [&] { log.seen.push_back("callback"); });
  // The refused request loses its callback as well: "second callback" does not turn up in the
  // sequence below.
  manager->UnloadSceneAsync("LevelScene", [&] { log.seen.push_back("second callback"); });
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error,
                           "<SceneManager>Unable to unload asynchronous scene, (already unloading "
                           "a scene)"));
  EXPECT_EQ(log.seen, std::vector<std::string>{"startUnload"});
  rt.Frame();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"startUnload", "unloaded", "callback"}));
  EXPECT_FALSE(manager->IsSceneLoaded("LevelScene"));
}

// Unlike a second unload while one is running, this case is silent: no event, no error, and the
// callback is not run.
TEST_F(Scenes, UnloadOfASceneNotLoadedDoesNothing) {
  EventLog log;
  Engine::LogCapture cap;
  bool called = false;
  manager->UnloadSceneAsync("LevelB", [&] { called = true; });
  rt.Frames(2);
  EXPECT_TRUE(log.seen.empty());
  EXPECT_FALSE(called);
  EXPECT_EQ(cap.Entries().size(), 0u);
  EXPECT_FALSE(manager->IsUnloadingScene());
}

// No frame is run here; the scene's objects can be found as soon as the call returns.
TEST_F(Scenes, SyncLoadRaisesBothEventsAtOnce) {
  EventLog log;
  manager->LoadSceneSync("LevelScene", Engine::LoadSceneMode::Additive);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"startLoad", "loaded"}));
  EXPECT_NE(Engine::SceneObject::Find("LevelRoot"), nullptr);
}

namespace {
// Unsubscribes from inside its own call, so the list is changed while it is being invoked. The
// callback built here equals the one added, since object and method are the same.
struct OneShot {
  int calls = 0;
  void Hear() {
    ++calls;
    SceneManager::OnSceneLoaded.Remove(Callback<>::Bind(this, &OneShot::Hear));
  }
};
}  // namespace

TEST_F(Scenes, SubscriberThatLeavesWhileCalledIsNotCalledAgain) {
  OneShot once;
  SceneManager::OnSceneLoaded.Add(Callback<>::Bind(&once, &OneShot::Hear));
  manager->LoadSceneAsync("LevelScene", Engine::LoadSceneMode::Additive, false);
  rt.Frame();
  manager->LoadSceneAsync("LevelB", Engine::LoadSceneMode::Additive, false);
  rt.Frame();
  EXPECT_EQ(once.calls, 1);
}

TEST_F(Scenes, ActivationRules) {
  manager->LoadSceneSync("LevelScene", Engine::LoadSceneMode::Additive);
  // Capturing starts after the load, so the entry counts below concern activation alone.
  Engine::LogCapture cap;
  manager->SetSceneActive("LevelScene");
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "LevelScene");
  // The scene is looked up by its file path but reports "Main", the name the build list gave it.
  manager->SetSceneActive(Scene("MainScene.json"), true);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Main");
  EXPECT_EQ(cap.Entries().size(), 0u);

  // A name nobody knows is ignored.
  manager->SetSceneActive("NoSuchScene");
  EXPECT_EQ(cap.Entries().size(), 0u);
  // A scene of the build that is not loaded is refused.
  manager->SetSceneActive("LevelB");
  ASSERT_EQ(cap.Count(Engine::LogType::Error), 1u);
  EXPECT_EQ(cap.Entries().back().message, "<SceneManager>Unable to set active LevelB (not loaded)");
  // The scene form ends in a blank.
  manager->SetSceneActive(Engine::SceneManager::KeptScene());
  EXPECT_EQ(cap.Entries().back().message, "<SceneManager>Unable to set active DontDestroyOnLoad ");
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Main");

  manager->ActivateLoadingScene();
  EXPECT_EQ(cap.Entries().back().message,
            "<SceneManager>Unable to activate scene, (no scene loading)");
}

TEST_F(Scenes, BuildListQueries) {
  EXPECT_TRUE(manager->SceneExist("LevelB"));
  EXPECT_FALSE(manager->SceneExist("Nope"));
  // The paths come back in the order in which the build list was set.
  EXPECT_EQ(manager->RetrieveAllBuildedScenesPath(),
            (std::vector<std::string>{Scene("MainScene.json"), Scene("LevelScene.json"),
                                      Scene("LevelB.json")}));
  EXPECT_EQ(manager->RetrieveLoadedSceneByName("Main").name(), "Main");
  // Asking for a scene that is not loaded yields an invalid scene, which the caller has to test
  // for.
  EXPECT_FALSE(manager->RetrieveLoadedSceneByPath(Scene("LevelB.json")).IsValid());
}

// Four threads add and remove callbacks 200 times each while the main thread raises the same
// events. The number of calls depends on timing and is not checked; what must hold is that nothing
// crashes and both lists end up empty.
TEST_F(Scenes, SubscribingFromSeveralThreadsWhileEventsAreRaised) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::atomic<int> calls{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kRounds; ++i) {
        // A fresh callback each round, so a removal has to hit this one and not an alike callback
        // from another thread. Each add is paired with a remove, which is what makes the final
        // counts zero.
        auto cb = Callback<>::FromFunction([&calls] { calls.fetch_add(1); });
        SceneManager::OnSceneLoaded.Add(cb);
        SceneManager::OnSceneStartLoad.Add(cb);
        SceneManager::OnSceneStartLoad.Remove(cb);
        SceneManager::OnSceneLoaded.Remove(cb);
      }
    });
  go = true;
  const char* levels[] = {"LevelScene", "LevelB"};
  for (int i = 0; i < 20; ++i) {
    // Alternates the two levels. The frame that follows completes each load; without it the next
    // request would be refused and raise no events.
    manager->LoadSceneAsync(levels[i % 2], Engine::LoadSceneMode::Additive, false);
    rt.Frame();
    SceneManager::OnSceneLoaded.Invoke();
  }
  // Joining comes before the counts, as a running thread could still have a callback in a list,
  // and before the captured locals go out of scope.
  for (auto& th : threads) th.join();
  EXPECT_EQ(SceneManager::OnSceneLoaded.Count(), 0u);
  EXPECT_EQ(SceneManager::OnSceneStartLoad.Count(), 0u);
}
