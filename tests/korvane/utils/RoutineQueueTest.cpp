#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/utils/RoutineQueue.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

using Korvane::Utils::RoutineQueue;

namespace {

class Owner : public Engine::Component {};

struct RoutineQueueFixture : ::testing::Test {
  Engine::Runtime rt;
  Engine::SceneObject* object = Engine::SceneObject::Create("Owner");
  Owner* owner = object->AddComponent<Owner>();
  std::vector<std::string> log;

  // Logs "<name><step>" at each of its `steps` steps.
  Engine::Routine Counted(std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
      log.push_back(name + std::to_string(i));
      co_yield nullptr;
    }
  }
};

TEST_F(RoutineQueueFixture, CapOfOneRunsRoutinesStrictlyOneAfterAnother) {
  RoutineQueue queue(owner, 1, false);
  queue.ExecuteRoutine(Counted("A", 2));
  queue.ExecuteRoutine(Counted("B", 2));
  queue.ExecuteRoutine(Counted("C", 1));
  EXPECT_EQ(queue.WaitingCount(), 3);
  for (int i = 0; i < 12; ++i) queue.UpdateRoutinesQueue();
  // Each routine's step that returns "finished" is the one after its last log.
  EXPECT_EQ(log, (std::vector<std::string>{"A0", "A1", "B0", "B1", "C0"}));
  EXPECT_EQ(queue.RunningCount(), 0);
  EXPECT_EQ(queue.WaitingCount(), 0);
}

TEST_F(RoutineQueueFixture, UpdateStepsRunningThenAdmitsWaiting) {
  RoutineQueue queue(owner, 2, false);
  queue.ExecuteRoutine(Counted("A", 3));
  queue.ExecuteRoutine(Counted("B", 3));
  queue.ExecuteRoutine(Counted("C", 3));
  queue.UpdateRoutinesQueue();  // admits A and B, steps nothing yet
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(queue.RunningCount(), 2);
  EXPECT_EQ(queue.WaitingCount(), 1);
  queue.UpdateRoutinesQueue();
  EXPECT_EQ(log, (std::vector<std::string>{"A0", "B0"}));
  for (int i = 0; i < 3; ++i) queue.UpdateRoutinesQueue();
  // A and B finish together in the fourth step; C starts at the update after.
  EXPECT_EQ(log, (std::vector<std::string>{"A0", "B0", "A1", "B1", "A2", "B2"}));
  queue.UpdateRoutinesQueue();
  EXPECT_EQ(log.back(), "C0");
}

TEST_F(RoutineQueueFixture, WaitsInsideTheQueueAreIgnored) {
  RoutineQueue queue(owner, 1);
  int steps = 0;
  auto slow = [&steps]() -> Engine::Routine {
    for (;;) {
      ++steps;
      co_yield Engine::WaitForSeconds{10};
    }
  };
  queue.ExecuteRoutine(slow());
  rt.Frames(6);
  // Admitted in the first frame, then stepped once in each of the next five.
  EXPECT_EQ(steps, 5);
}

TEST_F(RoutineQueueFixture, AutoUpdateRunsOncePerFrameAndStopsWithItsOwner) {
  RoutineQueue queue(owner, 1);
  queue.ExecuteRoutine(Counted("A", 100));
  rt.Frames(4);
  EXPECT_EQ(log.size(), 3u);
  object->SetActive(false);
  rt.Frames(4);
  EXPECT_EQ(log.size(), 3u);
  // Hand updates still work after the owner stopped.
  queue.UpdateRoutinesQueue();
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(RoutineQueueFixture, DestroyingTheQueueStopsItsUpdateRoutine) {
  auto queue = std::make_unique<RoutineQueue>(owner, 1);
  queue->ExecuteRoutine(Counted("A", 100));
  rt.Frames(3);
  queue.reset();
  const std::size_t before = log.size();
  rt.Frames(3);  // must not touch the destroyed queue
  EXPECT_EQ(log.size(), before);
}

Engine::Routine Failing() {
  co_yield nullptr;
  throw std::runtime_error("search failed");
}

TEST_F(RoutineQueueFixture, AFailingRoutineEndsTheUpdateRoutineAndIsLoggedOnce) {
  RoutineQueue queue(owner, 2);
  queue.ExecuteRoutine(Failing());
  queue.ExecuteRoutine(Counted("B", 100));
  Engine::LogCapture cap;
  // Admitted when built, first stepped in the first frame, failing in the second.
  rt.Frames(3);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "search failed"));
  EXPECT_EQ(Engine::World::Get().RoutineCount(), 0u);
  const std::size_t stepsOfB = log.size();
  rt.Frames(5);
  EXPECT_EQ(log.size(), stepsOfB);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u);
}

TEST_F(RoutineQueueFixture, AHandUpdateRethrowsTheFailureThenDropsTheRoutine) {
  RoutineQueue queue(owner, 1, false);
  queue.ExecuteRoutine(Failing());
  queue.ExecuteRoutine(Counted("B", 1));
  Engine::LogCapture cap;
  queue.UpdateRoutinesQueue();  // admits the failing routine
  queue.UpdateRoutinesQueue();  // its first step
  EXPECT_THROW(queue.UpdateRoutinesQueue(), std::runtime_error);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  // The caller chose to go on: the failed routine is dropped, B runs.
  for (int i = 0; i < 3; ++i) queue.UpdateRoutinesQueue();
  EXPECT_EQ(log, std::vector<std::string>{"B0"});
}

}  // namespace
