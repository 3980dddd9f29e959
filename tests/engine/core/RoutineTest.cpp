// Stepped routines: each kind of wait, nesting, manual stepping, and ending
// with their owner.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace {

// Logs each phase as it runs. Routines write to the same log, so their place between the phases
// can be compared.
class Host : public Engine::Component {
 public:
  std::vector<std::string> log;
  void Update() override { log.push_back("Update"); }
  void LateUpdate() override { log.push_back("LateUpdate"); }
  void FixedUpdate() override { log.push_back("FixedUpdate"); }
};

// Adds one per resumption, the first step included, and never ends by itself. The counter is held
// by reference and must outlive the routine.
Engine::Routine Counter(int& count) {
  for (;;) {
    ++count;
    co_yield nullptr;
  }
}

// The wait and the tag are taken by value, so they are kept with the suspended routine after the
// caller's temporaries are gone.
Engine::Routine Waits(Host* h, Engine::YieldInstruction wait, std::string tag) {
  h->log.push_back(tag + ".before");
  // The case numbers follow the order of the variant's alternatives. If that order changed,
  // std::get in cases 1 and 2 would throw. Any other index logs both entries without waiting.
  switch (wait.index()) {
    case 0: co_yield nullptr; break;
    case 1: co_yield std::get<Engine::WaitForSeconds>(wait); break;
    case 2: co_yield std::get<Engine::WaitForSecondsRealtime>(wait); break;
    case 3: co_yield Engine::WaitForEndOfFrame{}; break;
    case 4: co_yield Engine::WaitForFixedUpdate{}; break;
    default: break;
  }
  h->log.push_back(tag + ".after");
}

class Routines : public ::testing::Test {
 protected:
  Routines() {
    host = Engine::SceneObject::Create("host")->AddComponent<Host>();
    rt.Frame(0.0f);  // start the host
    host->log.clear();
  }
  // Declared before host, so the runtime already exists when the constructor body creates the
  // object.
  Engine::Runtime rt;
  Host* host = nullptr;
};

TEST_F(Routines, FirstStepRunsInsideStartRoutine) {
  int count = 0;
  host->StartRoutine(Counter(count));
  EXPECT_EQ(count, 1);
  rt.Frames(3);
  // One step inside StartRoutine plus one for each of three frames.
  EXPECT_EQ(count, 4);
}

TEST(RoutineWaits, EachWaitResumesWhereItShould) {
  struct Case {
    const char* name;
    Engine::YieldInstruction wait;
    float dt;
    int frame;  // frame of resumption
  };
  // The times for the two second-based waits are exact in binary, so they add up without rounding:
  // 4 × 0.125 is 0.5 and 4 × 0.0625 is 0.25, both reached on frame 4.
  const Case cases[] = {
      {"next", Engine::NextFrame{}, 1.0f / 60, 1},
      {"seconds", Engine::WaitForSeconds{0.5f}, 0.125f, 4},
      {"realtime", Engine::WaitForSecondsRealtime{0.25f}, 0.0625f, 4},
      {"endOfFrame", Engine::WaitForEndOfFrame{}, 1.0f / 60, 1},
      {"fixed", Engine::WaitForFixedUpdate{}, 0.02f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Runtime rt;
    Host* host = Engine::SceneObject::Create("host")->AddComponent<Host>();
    host->StartRoutine(Waits(host, c.wait, c.name));
    int resumedAt = -1;
    // Stops at the first frame after which the log holds the "after" entry. If 100 frames pass
    // without it, resumedAt stays -1 and the check fails.
    for (int i = 1; i <= 100 && resumedAt < 0; ++i) {
      rt.Frame(c.dt);
      if (std::find(host->log.begin(), host->log.end(), std::string(c.name) + ".after") !=
          host->log.end())
        resumedAt = i;
    }
    EXPECT_EQ(resumedAt, c.frame);
  }
}

TEST_F(Routines, WaitsLandAtTheirPlaceInTheFrame) {
  host->StartRoutine(Waits(host, Engine::WaitForEndOfFrame{}, "eof"));
  host->StartRoutine(Waits(host, Engine::WaitForFixedUpdate{}, "fixed"));
  host->StartRoutine(Waits(host, Engine::NextFrame{}, "next"));
  // Drops the "before" entries, written while starting. The routines start as eof, fixed, next but
  // resume as fixed, next, eof, so the kind of wait decides the order.
  host->log.clear();
  rt.Frame(0.02f);
  EXPECT_EQ(host->log, (std::vector<std::string>{"FixedUpdate", "fixed.after", "Update",
                                                 "next.after", "LateUpdate", "eof.after"}));
}

TEST_F(Routines, ScaledWaitsStopWithTimeScaleButRealtimeDoesNot) {
  Engine::Time::timeScale = 0;
  host->StartRoutine(Waits(host, Engine::WaitForSeconds{0.1f}, "scaled"));
  host->StartRoutine(Waits(host, Engine::WaitForSecondsRealtime{0.1f}, "real"));
  rt.Frames(30);
  auto has = [&](const std::string& s) {
    return std::find(host->log.begin(), host->log.end(), s) != host->log.end();
  };
  EXPECT_TRUE(has("real.after"));
  EXPECT_FALSE(has("scaled.after"));
  // The scaled wait goes on from here. The scale is static, so this also keeps the 0 from staying
  // set after the test.
  Engine::Time::timeScale = 1;
  rt.Frames(30);
  EXPECT_TRUE(has("scaled.after"));
}

Engine::Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner.1");
  co_yield nullptr;
  log.push_back("inner.2");
}

Engine::Routine Outer(std::vector<std::string>& log) {
  log.push_back("outer.1");
  // The inner routine takes its first step at once, and when it ends the outer one goes on in the
  // same frame.
  co_yield Inner(log);
  log.push_back("outer.2");
}

TEST_F(Routines, YieldingARoutineWaitsForIt) {
  std::vector<std::string> log;
  host->StartRoutine(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer.1", "inner.1"}));
  rt.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"outer.1", "inner.1", "inner.2", "outer.2"}));
}

TEST_F(Routines, ManualSteppingIgnoresWaits) {
  std::vector<std::string> log;
  // The log is passed as a parameter, not captured: captures live in the lambda object, while
  // parameters are kept with the coroutine.
  auto slow = [](std::vector<std::string>& l) -> Engine::Routine {
    l.push_back("a");
    co_yield Engine::WaitForSeconds{1000};
    l.push_back("b");
    co_yield Engine::WaitForFixedUpdate{};
    l.push_back("c");
  };
  Engine::Routine r = slow(log);
  EXPECT_TRUE(r.Step());
  EXPECT_TRUE(r.Step());
  // Step returns true while the routine is suspended at a yield. The third call runs off the end
  // after "c", and a further call changes nothing.
  EXPECT_FALSE(r.Step());
  EXPECT_TRUE(r.Done());
  EXPECT_FALSE(r.Step());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));

  // Stepped by hand, the yield of the inner routine takes a step of its own, whereas StartRoutine
  // ran "outer.1" and "inner.1" together.
  Engine::Routine nested = Outer(log);
  int steps = 0;
  while (nested.Step()) ++steps;
  EXPECT_EQ(steps, 2);  // outer.1 yields inner, inner.1 yields, inner.2 + outer.2 end
}

TEST_F(Routines, StopAndOwnerEndingStopThem) {
  int a = 0, b = 0, c = 0;
  const Engine::RoutineHandle ha = host->StartRoutine(Counter(a));
  host->StartRoutine(Counter(b));
  host->StopRoutine(ha);
  rt.Frames(2);
  // "a" had just its first step before the stop; "b" had that and two frames.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);

  // Disabling the component alone does not stop them; deactivating does.
  host->SetEnabled(false);
  rt.Frame();
  EXPECT_EQ(b, 4);
  host->sceneObject()->SetActive(false);
  host->sceneObject()->SetActive(true);
  rt.Frames(2);
  // Activating the object again does not bring its routines back, so "b" stays at 4.
  EXPECT_EQ(b, 4);

  // The component is still disabled here, but its object is active, which is enough to start a
  // routine.
  host->StartRoutine(Counter(c));
  Engine::Destroy(host->sceneObject());
  rt.Frames(3);
  EXPECT_EQ(c, 2);  // the frame of the destroy still resumed it
}

TEST_F(Routines, StartingOnAnInactiveObjectLogsAndDoesNothing) {
  host->sceneObject()->SetActive(false);
  Engine::LogCapture cap;
  int count = 0;
  // The returned handle tests false, and the body does not get even its first step.
  EXPECT_FALSE(host->StartRoutine(Counter(count)));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "inactive"));
}

TEST_F(Routines, ThrowingRoutineEndsWithAnError) {
  auto thrower = []() -> Engine::Routine {
    co_yield nullptr;
    throw std::runtime_error("boom");
  };
  Engine::LogCapture cap;
  // The yield comes before the throw, so the exception rises during a frame and not inside
  // StartRoutine. It must end up in the log, with the routine removed and the frames running on.
  host->StartRoutine(thrower());
  rt.Frames(2);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "boom"));
  EXPECT_EQ(Engine::World::Get().RoutineCount(), 0u);
}

}  // namespace
