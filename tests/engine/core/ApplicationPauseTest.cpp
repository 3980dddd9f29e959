// The application's pause (minimised, focus lost, sent to the background):
// what makes it, when components hear it, and game time standing still
// while frames go on running on real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

namespace {

class PauseProbe : public Engine::Component {
 public:
  std::vector<std::string> heard;
  int fixedSteps = 0;
  int updates = 0;
  // Starts at -1 so that the 0 expected during a pause can only come from an Update that really
  // ran.
  float lastDelta = -1;
  int realWaits = 0, scaledWaits = 0;
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override {
    ++updates;
    lastDelta = Engine::Time::deltaTime;
  }
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};

// Never returns, so it counts for as long as the engine resumes it. The count goes up after the
// wait, so it holds whole seconds elapsed.
Engine::Routine EveryRealSecond(PauseProbe* p) {
  for (;;) {
    co_yield Engine::WaitForSecondsRealtime{1};
    ++p->realWaits;
  }
}
Engine::Routine EveryGameSecond(PauseProbe* p) {
  for (;;) {
    co_yield Engine::WaitForSeconds{1};
    ++p->scaledWaits;
  }
}

class AppPause : public ::testing::Test {
 protected:
  Engine::Runtime rt;
  // Members are built in order, so the runtime exists before the probe is created. The pointer
  // does not own the component.
  PauseProbe* probe = Engine::SceneObject::Create("probe")->AddComponent<PauseProbe>();
};

TEST_F(AppPause, WhatPausesAndWhatDoesNot) {
  struct Case {
    const char* name;
    bool runInBackground;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*act)();
    bool paused;
  };
  const Case cases[] = {
      {"focus lost", false, [] { Engine::Application::NotifyFocus(false); }, true},
      {"focus lost, running in the background", true,
       [] { Engine::Application::NotifyFocus(false); }, false},
      {"minimised", false, [] { Engine::Application::NotifyPause(true); }, true},
      {"minimised, running in the background", true, [] { Engine::Application::NotifyPause(true); },
       true},
      {"focus lost and back before the next frame", false,
       [] {
         Engine::Application::NotifyFocus(false);
         Engine::Application::NotifyFocus(true);
       },
       false},
  };
  // The cases share one runtime and one probe, so each must end unpaused with its notices cleared
  // before the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Application::runInBackground = c.runInBackground;
    probe->heard.clear();
    c.act();
    // A notification is only noted here; the next frame applies it. That is why losing focus and
    // regaining it between two frames leaves no trace.
    EXPECT_FALSE(Engine::Application::isPaused()) << "heard before the next frame";
    rt.Frame();
    EXPECT_EQ(Engine::Application::isPaused(), c.paused);
    EXPECT_EQ(probe->heard,
              c.paused ? std::vector<std::string>{"pause"} : std::vector<std::string>{});
    // Back to the start for the next case.
    Engine::Application::NotifyFocus(true);
    // Both causes are lifted whichever one the case used, and the frame after delivers the resume.
    Engine::Application::NotifyPause(false);
    rt.Frame();
    EXPECT_FALSE(Engine::Application::isPaused());
  }
}

TEST_F(AppPause, GameTimeStandsStillWhileFramesRunOnRealTime) {
  probe->StartRoutine(EveryRealSecond(probe));
  probe->StartRoutine(EveryGameSecond(probe));
  // At 60 frames a second this is 1.5 s: each routine has counted one second and is half-way into
  // the next.
  rt.Frames(90);  // half-way between whole seconds: no wait is due near the edges
  const float time = Engine::Time::time, fixedTime = Engine::Time::fixedTime;
  const float unscaled = Engine::Time::unscaledTime;
  const int steps = probe->fixedSteps, scaled = probe->scaledWaits, real = probe->realWaits;
  const int updates = probe->updates;

  Engine::Application::NotifyFocus(false);
  rt.Frames(180);  // three seconds
  // Exact equality on purpose: the game clocks must not creep by even a rounding error.
  EXPECT_EQ(Engine::Time::time, time);
  EXPECT_EQ(Engine::Time::fixedTime, fixedTime);
  EXPECT_EQ(probe->fixedSteps, steps);
  EXPECT_EQ(probe->scaledWaits, scaled);
  EXPECT_EQ(probe->lastDelta, 0);
  EXPECT_EQ(probe->updates, updates + 180) << "frames go on";
  // Real time runs from 1.5 s to 4.5 s and passes 2, 3 and 4, hence three more waits.
  EXPECT_EQ(probe->realWaits, real + 3);
  EXPECT_NEAR(Engine::Time::unscaledTime, unscaled + 3, 1e-3);
  EXPECT_EQ(Engine::Time::timeScale, 1) << "the time scale is the game's, untouched";

  Engine::Application::NotifyFocus(true);
  rt.Frames(60);
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"pause", "resume"}));
  EXPECT_NEAR(Engine::Time::time, time + 1, 1e-3) << "resumes from where it stood";
  // One second holds 50 steps of 0.02 s; the leeway of one covers the remainder carried over from
  // before the pause.
  EXPECT_NEAR(probe->fixedSteps, steps + 50, 1);
  // Game time goes from 1.5 s to 2.5 s and passes 2 once.
  EXPECT_EQ(probe->scaledWaits, scaled + 1);
  EXPECT_GT(probe->lastDelta, 0);
}

}  // namespace
