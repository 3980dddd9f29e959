/*
 * Exercises a process-wide queue of actions that different threads may fill and that a dispatcher
 * component empties on the main thread during a frame. The tests queue lambdas that write to a
 * log, then run frames, or a single pass by hand, and compare what ran and in which order. They
 * cover the choice of phase, nested and failing actions, futures, and workers that enqueue before,
 * between and during passes. Since the queue outlives each test, the fixture empties it at the
 * end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Z_External/KorvaneFramework/utils/MainThreadDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

using Korvane::Utils::MainThreadDispatcher;

namespace {

// Exposes one pass for tests that drive the queue by hand.
class TestDispatcher : public MainThreadDispatcher {
 public:
  // The pass is static, so it can run with no dispatcher in the scene, and an exception reaches
  // the caller directly.
  static void Pass() { ExecuteQueue(); }
};

struct DispatcherFixture : ::testing::Test {
  // Declared first, so the runtime exists before a test creates scene objects and is destroyed
  // after the log.
  Engine::Runtime rt;
  std::vector<std::string> log;

  MainThreadDispatcher* MakeDispatcher(
      MainThreadDispatcher::EExecutionTime when = MainThreadDispatcher::EExecutionTime::eUpdate) {
    auto* d = Engine::SceneObject::Create("Dispatcher")->AddComponent<MainThreadDispatcher>();
    d->executionTime = when;
    return d;
  }
  // Leftovers are run, not discarded, after the test body has returned: an action still queued
  // here may use fixture members but not the body's locals.
  void TearDown() override {
    // The queue is process-wide: leave it empty for the next test.
    TestDispatcher::Pass();
  }
};

TEST_F(DispatcherFixture, ActionsQueuedWithoutAnInstanceWaitForTheFirstOne) {
  MainThreadDispatcher::EnqueueAction([this] { log.push_back("plain"); });
  MainThreadDispatcher::EnqueueAction<int>([this](int i) { log.push_back(std::to_string(i)); }, 7);
  MainThreadDispatcher::EnqueueAction<std::string, char>(
      [this](std::string s, char c) { log.push_back(s + c); }, "ab", 'c');
  // Frames alone do not empty the queue; without a dispatcher component the three actions stay
  // pending.
  rt.Frames(3);
  EXPECT_TRUE(log.empty());
  MakeDispatcher();
  rt.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"plain", "7", "abc"}));
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherFixture, ArgumentsAreCopiedWhenQueued) {
  MakeDispatcher();
  std::string text = "queued";
  MainThreadDispatcher::EnqueueAction<std::string>([this](std::string s) { log.push_back(s); },
                                                   text);
  // Changed before the frame runs, so an argument held by reference would log "changed".
  text = "changed";
  rt.Frame();
  EXPECT_EQ(log, std::vector<std::string>{"queued"});
}

TEST_F(DispatcherFixture, ActionsQueuedByActionsRunInTheSamePass) {
  MakeDispatcher();
  // The inner action is queued while the pass is running on the same thread. That must not block,
  // and the pass has to look at the queue again after each action instead of working through a
  // fixed number.
  MainThreadDispatcher::EnqueueAction([this] {
    log.push_back("outer");
    MainThreadDispatcher::EnqueueAction([this] { log.push_back("inner"); });
  });
  rt.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

// Notes its own Update and LateUpdate next to the dispatched actions.
class PhaseProbe : public Engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Update() override { log->push_back("update"); }
  void LateUpdate() override { log->push_back("late"); }
};

TEST_F(DispatcherFixture, RunsInTheChosenPhase) {
  using When = MainThreadDispatcher::EExecutionTime;
  struct PhaseCase {
    When when;
    std::vector<std::string> order;
  };
  auto* d = MakeDispatcher();  // runs before the probe within each phase
  auto* probe = Engine::SceneObject::Create("Probe")->AddComponent<PhaseProbe>();
  probe->log = &log;
  // A first frame gets both components going; what the probe logs in it is cleared below.
  rt.Frame();
  for (const PhaseCase& c : {PhaseCase{When::eUpdate, {"action", "update", "late"}},
                             PhaseCase{When::eLateUpdate, {"update", "action", "late"}}}) {
    // The same dispatcher switches phase between frames, so the setting has to be read anew and
    // not just once at the start.
    d->executionTime = c.when;
    log.clear();
    MainThreadDispatcher::EnqueueAction([this] { log.push_back("action"); });
    rt.Frame();
    EXPECT_EQ(log, c.order) << static_cast<int>(c.when);
  }
  d->executionTime = When::eFixedUpdate;
  bool inFixedStep = false;
  MainThreadDispatcher::EnqueueAction([&] { inFixedStep = Engine::Time::inFixedTimeStep; });
  // A physics step need not fall in every frame, so a few frames are run to be sure of one.
  rt.Frames(3);
  EXPECT_TRUE(inFixedStep);
}

TEST_F(DispatcherFixture, AThrowingActionEndsThePassAndTheRestWaits) {
  MakeDispatcher();
  MainThreadDispatcher::EnqueueAction([this] { log.push_back("first"); });
  MainThreadDispatcher::EnqueueAction([] { throw std::runtime_error("boom"); });
  MainThreadDispatcher::EnqueueAction([this] { log.push_back("third"); });
  Engine::LogCapture cap;
  // Inside a frame the exception ends up in the log instead of reaching the test.
  rt.Frame();
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "boom"));
  // Three were queued and one is left: the throwing action was taken off the queue as well, so the
  // next frame goes on with the third and does not repeat the failure.
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 1u);
  rt.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
}

TEST_F(DispatcherFixture, ExceptionPropagatesOutOfAHandPass) {
  MainThreadDispatcher::EnqueueAction([] { throw std::logic_error("bad"); });
  EXPECT_THROW(TestDispatcher::Pass(), std::logic_error);
  // The lock was released: other threads can still enqueue.
  std::thread([] { MainThreadDispatcher::EnqueueAction([] {}); }).join();
  // With no dispatcher present the worker's empty action stays queued until TearDown runs it.
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 1u);
}

TEST_F(DispatcherFixture, EnqueueAsyncCompletesTrueOrHoldsTheError) {
  MakeDispatcher();
  int value = 0;
  std::future<bool> ok = MainThreadDispatcher::EnqueueAsync<int>([&](int v) { value = v; }, 5);
  std::future<bool> failed =
      MainThreadDispatcher::EnqueueAsync([] { throw std::runtime_error("load failed"); });
  std::future<bool> after =
      MainThreadDispatcher::EnqueueAsync<int, int>([&](int a, int b) { value += a * b; }, 2, 3);
  // No frame has run yet, so the future is not ready. Waiting for it without a limit here would
  // hang, because this same thread has to run the pass.
  EXPECT_EQ(ok.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  Engine::LogCapture cap;
  rt.Frame();
  ASSERT_EQ(ok.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_TRUE(ok.get());
  EXPECT_THROW(failed.get(), std::runtime_error);
  // A failure inside EnqueueAsync does not stop the queue and logs nothing.
  EXPECT_TRUE(after.get());
  // The first action sets 5 and the last adds 2 * 3, giving 11, so both ran, in order, around the
  // failing one.
  EXPECT_EQ(value, 11);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u);
}

TEST_F(DispatcherFixture, FedFromSeveralThreadsAtOnce) {
  MakeDispatcher();
  constexpr int kThreads = 6;
  constexpr int kPerThread = 300;
  // Holds the workers back until all have been created, so that they really compete for the queue.
  std::atomic<bool> go{false};
  std::atomic<int> done{0};
  std::vector<std::vector<int>> seen(kThreads);  // touched only on the main thread
  // Each worker appends only to its own entry, and the main thread reads them after the joins, so
  // no lock is needed.
  std::vector<std::future<bool>> handles[kThreads];
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        // Every third action goes through EnqueueAsync, so the order check below also proves that
        // both calls feed one queue.
        if (i % 3 == 0)
          handles[t].push_back(MainThreadDispatcher::EnqueueAsync<int, int>(
              [&seen](int thread, int n) { seen[static_cast<std::size_t>(thread)].push_back(n); },
              t, i));
        else
          MainThreadDispatcher::EnqueueAction<int, int>(
              [&seen](int thread, int n) { seen[static_cast<std::size_t>(thread)].push_back(n); },
              t, i);
      }
      // Counted after the worker's last enqueue, so once all are counted nothing more will be
      // added.
      done.fetch_add(1);
    });
  }
  go = true;
  // Frames run while the workers are still enqueueing.
  while (done.load() < kThreads) rt.Frame();
  for (auto& w : workers) w.join();
  // Picks up actions that were queued after the last pass of the loop above.
  rt.Frame();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[static_cast<std::size_t>(t)].size(), static_cast<std::size_t>(kPerThread));
    // One thread's actions keep their order.
    for (int i = 0; i < kPerThread; ++i)
      EXPECT_EQ(seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], i);
    for (auto& h : handles[t]) EXPECT_TRUE(h.get());
  }
}

TEST_F(DispatcherFixture, WorkerEnqueueDuringAPassWaitsAndRunsInTheNextPass) {
  MakeDispatcher();
  std::promise<void> passStarted;
  std::atomic<bool> workerQueued{false};
  std::thread worker;
  // The worker is started from inside an action, which guarantees that a pass is under way when it
  // tries to enqueue.
  MainThreadDispatcher::EnqueueAction([&] {
    log.push_back("first");
    worker = std::thread([&] {
      passStarted.get_future().wait();
      MainThreadDispatcher::EnqueueAction([&] { log.push_back("from worker"); });
      workerQueued = true;
    });
    passStarted.set_value();
    // Give the worker every chance to get in; it has to wait for the pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The flag is set only after EnqueueAction returns, so false means the worker is still held
    // up.
    EXPECT_FALSE(workerQueued.load());
  });
  rt.Frame();
  // Joined only after the frame: a join inside the action would deadlock, with the pass waiting
  // for the worker and the worker for the pass.
  worker.join();
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_TRUE(workerQueued.load());
  rt.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "from worker"}));
}

}  // namespace
