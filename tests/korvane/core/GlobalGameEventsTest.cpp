/*
 * Pins down the contract of the global event bus: which callbacks a dispatch runs, in what order,
 * and what happens when the table changes meanwhile. Dispatch is synchronous and follows
 * registration order, working on the callbacks present when it began. Small helper objects append
 * labels to a shared vector, so an expected call order can be compared as a whole. Removal relies
 * on callback equality, which is therefore tested separately. Since the bus is shared by the whole
 * process, the tests take event numbers from a common counter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalEvent/Settings.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"

using Korvane::Callback;
using Korvane::Game::GlobalGameEvents;
using Korvane::Game::GlobalEvent::GlobalEventStruct;
namespace GE = Korvane::Game::GlobalEvent;

namespace {

// The bus lives for the whole process, so each test uses events of its own.
GlobalEventStruct Fresh(const std::string& name) {
  // Starts well above the fixed event numbers, which end at 1001, and counts up before use, so the
  // first event is 50001. It is atomic because worker threads also request events. Unique numbers
  // also keep callbacks that a test leaves registered on its dead locals from being reached by
  // later tests.
  static std::atomic<int> next{50000};
  return GlobalEventStruct(++next, name);
}

// Appends its label on each call. The log may be null where only callback identity is compared, as
// long as Hear is never called.
struct Recorder {
  std::vector<std::string>* log;
  std::string label;
  void Hear() { log->push_back(label); }
};

}  // namespace

// Checks the number and the name of each event, because the bus identifies an event by both.
TEST(GlobalEventTables, NumbersAreFixed) {
  struct Row {
    const GlobalEventStruct& e;
    int value;
    const char* name;
  };
  // The numbers follow no common pattern: music has its off event first (0, then 1), while sounds
  // and haptics have the on event first (2 and 4). They have to be listed one by one.
  const std::vector<Row> rows = {
      {GE::Game::StartGame, 256, "StartGame"},
      {GE::Game::StartLevel, 257, "StartLevel"},
      {GE::Game::LevelLoaded, 300, "LevelLoaded"},
      {GE::Game::LevelLose, 301, "LevelLose"},
      {GE::Game::LevelWin, 302, "LevelWin"},
      {GE::Game::LevelFinished, 303, "LevelFinished"},
      {GE::Game::LevelSkipped, 304, "LevelSkipped"},
      {GE::Game::LevelRestart, 305, "LevelRestart"},
      {GE::Game::GoToNextLevel, 1000, "GoToNextLevel"},
      {GE::Game::GoBackToMainMenu, 1001, "GoBackToMainMenu"},
      {GE::Settings::SwitchOffMusic, 0, "SwitchOffMusic"},
      {GE::Settings::SwitchOnMusic, 1, "SwitchOnMusic"},
      {GE::Settings::SwitchOnSounds, 2, "SwitchOnSounds"},
      {GE::Settings::SwitchOffSounds, 3, "SwitchOffSounds"},
      {GE::Settings::SwitchOnHaptics, 4, "SwitchOnHaptics"},
      {GE::Settings::SwitchOffHaptics, 5, "SwitchOffHaptics"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.e.value, r.value) << r.name;
    EXPECT_EQ(r.e.Name(), r.name);
  }
}

TEST(GlobalGameEvents, DispatchOfAnUnknownEventDoesNothing) {
  const GlobalEventStruct e = Fresh("Nobody");
  GlobalGameEvents::DispatchEvent(e, nullptr);
  // Dispatching must not create an entry as a side effect.
  EXPECT_FALSE(GlobalGameEvents::HasEntry(e));
}

// Registrations form a list, not a set: the same callback registered twice runs twice, and one
// removal takes away one occurrence, leaving one call.
TEST(GlobalGameEvents, DuplicatesRunPerOccurrenceAndUnregisterRemovesOne) {
  const GlobalEventStruct e = Fresh("Twice");
  std::vector<std::string> heard;
  Recorder a{&heard, "a"};
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&a, &Recorder::Hear));
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&a, &Recorder::Hear));
  GlobalGameEvents::DispatchEvent(e);
  EXPECT_EQ(heard.size(), 2u);
  // A callback built anew matches the registered one.
  GlobalGameEvents::UnregisterEvent(e, Callback<>::Bind(&a, &Recorder::Hear));
  heard.clear();
  GlobalGameEvents::DispatchEvent(e);
  EXPECT_EQ(heard.size(), 1u);
}

TEST(GlobalGameEvents, UnregisteringEverythingKeepsAnEmptyEntryThatStillWorks) {
  const GlobalEventStruct e = Fresh("Emptied");
  std::vector<std::string> heard;
  Recorder a{&heard, "a"};
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&a, &Recorder::Hear));
  GlobalGameEvents::UnregisterEvent(e, Callback<>::Bind(&a, &Recorder::Hear));
  // An entry with no callbacks is different from no entry. HasEntry stays true while the count is
  // 0, and registering again fills the same event.
  EXPECT_TRUE(GlobalGameEvents::HasEntry(e));
  EXPECT_EQ(GlobalGameEvents::CallbackCount(e), 0u);
  GlobalGameEvents::DispatchEvent(e);
  EXPECT_TRUE(heard.empty());
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&a, &Recorder::Hear));
  GlobalGameEvents::DispatchEvent(e);
  EXPECT_EQ(heard, std::vector<std::string>{"a"});
}

TEST(GlobalGameEvents, UnregisteringAnUnknownCallbackChangesNothing) {
  const GlobalEventStruct e = Fresh("Unknown");
  std::vector<std::string> heard;
  Recorder a{&heard, "a"}, b{&heard, "b"};
  // Removing from an event that was never registered must neither fail nor leave an entry behind.
  GlobalGameEvents::UnregisterEvent(e, Callback<>::Bind(&a, &Recorder::Hear));
  EXPECT_FALSE(GlobalGameEvents::HasEntry(e));
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&a, &Recorder::Hear));
  // Same function on another object is another callback.
  GlobalGameEvents::UnregisterEvent(e, Callback<>::Bind(&b, &Recorder::Hear));
  EXPECT_EQ(GlobalGameEvents::CallbackCount(e), 1u);
}

namespace {
// Removes itself from the event while that event is being dispatched. It logs first, so the trace
// shows that it did run.
struct SelfRemover {
  GlobalEventStruct event;
  std::vector<std::string>* log;
  void Hear() {
    log->push_back("self");
    GlobalGameEvents::UnregisterEvent(event, Callback<>::Bind(this, &SelfRemover::Hear));
  }
};
struct LateJoiner {
  GlobalEventStruct event;
  Recorder* joiner;
  // The host is called by each dispatch, so without this flag it would register the joiner again
  // every time.
  bool joined = false;
  void Hear() {
    if (joined) return;
    joined = true;
    GlobalGameEvents::RegisterEvent(event, Callback<>::Bind(joiner, &Recorder::Hear));
  }
};
}  // namespace

// The remover sits between two others on purpose. If the dispatch walked the live list, removing
// the middle entry would shift the rest and could skip "after". The second dispatch shows that the
// removal did take effect.
TEST(GlobalGameEvents, CallbackUnregisteringItselfMidDispatchLetsTheRestRun) {
  const GlobalEventStruct e = Fresh("SelfRemoval");
  std::vector<std::string> heard;
  Recorder before{&heard, "before"}, after{&heard, "after"};
  SelfRemover self{e, &heard};
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&before, &Recorder::Hear));
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&self, &SelfRemover::Hear));
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&after, &Recorder::Hear));
  GlobalGameEvents::DispatchEvent(e);
  EXPECT_EQ(heard, (std::vector<std::string>{"before", "self", "after"}));
  heard.clear();
  GlobalGameEvents::DispatchEvent(e);
  EXPECT_EQ(heard, (std::vector<std::string>{"before", "after"}));
}

TEST(GlobalGameEvents, CallbackRegisteredDuringDispatchWaitsForTheNextOne) {
  const GlobalEventStruct e = Fresh("LateJoin");
  std::vector<std::string> heard;
  Recorder joiner{&heard, "joiner"};
  LateJoiner host{e, &joiner};
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&host, &LateJoiner::Hear));
  GlobalGameEvents::DispatchEvent(e);
  // The joiner was added while this dispatch was running and is not part of it. It is first heard
  // in the second one.
  EXPECT_TRUE(heard.empty());
  GlobalGameEvents::DispatchEvent(e);
  EXPECT_EQ(heard, std::vector<std::string>{"joiner"});
}

namespace {
// The level's win callback announces the finish from inside the win dispatch.
struct WinThenFinish {
  GlobalEventStruct finished;
  std::vector<std::string>* log;
  void OnWin() {
    log->push_back("win:level");
    // The nested dispatch returns only after all callbacks for the finish have run, so they come
    // before the remaining win callbacks.
    GlobalGameEvents::DispatchEvent(finished, this);
  }
};
}  // namespace

// If nested events were queued instead, "win:panel" would come second. Depth-first order puts both
// finish callbacks between the two win callbacks.
TEST(GlobalGameEvents, DispatchIsDepthFirst) {
  // The names match real game events, but the fresh numbers make these separate events, so no game
  // listener hears them.
  const GlobalEventStruct win = Fresh("LevelWin");
  const GlobalEventStruct finished = Fresh("LevelFinished");
  std::vector<std::string> heard;
  WinThenFinish level{finished, &heard};
  Recorder winPanel{&heard, "win:panel"};
  Recorder finish1{&heard, "finished:level"}, finish2{&heard, "finished:endPanel"};
  GlobalGameEvents::RegisterEvent(win, Callback<>::Bind(&level, &WinThenFinish::OnWin));
  GlobalGameEvents::RegisterEvent(win, Callback<>::Bind(&winPanel, &Recorder::Hear));
  GlobalGameEvents::RegisterEvent(finished, Callback<>::Bind(&finish1, &Recorder::Hear));
  GlobalGameEvents::RegisterEvent(finished, Callback<>::Bind(&finish2, &Recorder::Hear));
  GlobalGameEvents::DispatchEvent(win);
  EXPECT_EQ(heard, (std::vector<std::string>{"win:level", "finished:level", "finished:endPanel",
                                             "win:panel"}));
}

// Value and name together form the key: the twin with another name reaches nobody, while a struct
// built anew from the same pair reaches the callback.
TEST(GlobalGameEvents, SameValueWithAnotherNameIsAnotherEvent) {
  const GlobalEventStruct e = Fresh("Named");
  const GlobalEventStruct twin(e.value, "OtherName");
  std::vector<std::string> heard;
  Recorder a{&heard, "a"};
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&a, &Recorder::Hear));
  GlobalGameEvents::DispatchEvent(twin);
  EXPECT_TRUE(heard.empty());
  GlobalGameEvents::DispatchEvent(GlobalEventStruct(e.value, "Named"));
  EXPECT_EQ(heard.size(), 1u);
}

namespace {
struct Thrower {
  void Hear() { throw std::runtime_error("callback failed"); }
};
}  // namespace

// The exception passes through the bus to whoever dispatched, and callbacks after the failing one
// are not run. The thrower is registered first so that the skipped one can be observed.
TEST(GlobalGameEvents, AFailingCallbackEndsTheDispatchAndReachesTheDispatcher) {
  const GlobalEventStruct e = Fresh("Failing");
  std::vector<std::string> heard;
  Thrower thrower;
  Recorder after{&heard, "after"};
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&thrower, &Thrower::Hear));
  GlobalGameEvents::RegisterEvent(e, Callback<>::Bind(&after, &Recorder::Hear));
  EXPECT_THROW(GlobalGameEvents::DispatchEvent(e), std::runtime_error);
  EXPECT_TRUE(heard.empty());
}

namespace {
// A global counter, because a free function has no object to keep its count in.
int gFreeCalls = 0;
void FreeHandler() { ++gFreeCalls; }
}  // namespace

// A bound method is identified by object and method, a free function by its address. A wrapped
// lambda equals only its own copies, so whoever wants to unregister one must keep the callback:
// wrapping the same text again gives a different one.
TEST(Callback, IdentityRules) {
  Recorder a{nullptr, "a"}, b{nullptr, "b"};
  EXPECT_EQ(Callback<>::Bind(&a, &Recorder::Hear), Callback<>::Bind(&a, &Recorder::Hear));
  EXPECT_FALSE(Callback<>::Bind(&a, &Recorder::Hear) == Callback<>::Bind(&b, &Recorder::Hear));
  EXPECT_EQ(Callback<>(&FreeHandler), Callback<>(&FreeHandler));
  auto lambda = Callback<>::FromFunction([] {});
  const auto copy = lambda;
  EXPECT_EQ(lambda, copy);
  EXPECT_FALSE(lambda == Callback<>::FromFunction([] {}));
  const GlobalEventStruct e = Fresh("Free");
  GlobalGameEvents::RegisterEvent(e, &FreeHandler);
  GlobalGameEvents::DispatchEvent(e);
  GlobalGameEvents::UnregisterEvent(e, &FreeHandler);
  // Dispatches once more after removal, so the count of 1 proves that the free function was really
  // unregistered.
  GlobalGameEvents::DispatchEvent(e);
  EXPECT_EQ(gFreeCalls, 1);
}

TEST(GlobalGameEvents, RegistrationFromOtherThreadsDoesNotDisturbADispatch) {
  // The bus belongs to the main thread, but a stray registration from a
  // worker must not corrupt the table or a dispatch in progress.
  const GlobalEventStruct e = Fresh("Threads");
  std::atomic<int> calls{0};
  // Holds the workers back until all four exist, so that their changes overlap with the dispatch
  // loop below.
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < 200; ++i) {
        // Kept in a variable because only a copy of this callback can remove it again.
        auto cb = Callback<>::FromFunction([&calls] { calls.fetch_add(1); });
        GlobalGameEvents::RegisterEvent(e, cb);
        // Adds a new event each round, 800 in total, so the table itself grows while the main
        // thread dispatches.
        GlobalGameEvents::RegisterEvent(Fresh("ThreadsOther" + std::to_string(t)), cb);
        GlobalGameEvents::UnregisterEvent(e, cb);
      }
    });
  go = true;
  // How many calls these dispatches make depends on timing, so the total is not checked.
  for (int i = 0; i < 500; ++i) GlobalGameEvents::DispatchEvent(e);
  // Joining comes before the count, which is only final then, and before the captured locals go
  // out of scope.
  for (auto& w : workers) w.join();
  EXPECT_EQ(GlobalGameEvents::CallbackCount(e), 0u);
}
