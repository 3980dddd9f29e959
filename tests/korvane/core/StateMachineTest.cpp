/*
 * Checks the order in which a state machine calls its current state, its own listeners and its
 * queued events. States and listeners write into one shared vector, so a single comparison covers
 * both sides of each step. SetCurrentState creates the state at once; the next Update starts it
 * and then updates it in the same call. Events sent with NotifyEvent wait until CallEvents or
 * Update delivers them. Routines belong to the state and move forward when it is updated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

using Korvane::Callback;
using Korvane::State;
using Korvane::StateMachine;

namespace {

// The machine builds states from their type, so they cannot be handed the vector and reach it
// through this pointer instead. While it is null, Note drops the text.
std::vector<std::string>* gTrace = nullptr;
void Note(const std::string& s) {
  if (gTrace) gTrace->push_back(s);
}

class Traced : public State {
 public:
  void OnCreate(const std::any& data) override {
    Note("A.create");
    // has_value is tested first because any_cast throws on an empty any. It also throws on another
    // type, so callers must pass a std::string and not a plain literal.
    if (data.has_value() && std::any_cast<std::string>(data) == "raise") RaiseEvent("fromCreate");
  }
  void OnStart() override { Note("A.start"); }
  void OnClosed() override { Note("A.closed"); }
  void OnUpdate() override { Note("A.update"); }
  void OnSuspend() override { Note("A.suspend"); }
  void OnResume() override { Note("A.resume"); }
};

class Other : public State {
 public:
  void OnCreate(const std::any&) override { Note("B.create"); }
  void OnStart() override { Note("B.start"); }
};

class Waiting : public State {
 public:
  int steps = 0;
  void OnCreate(const std::any&) override { StartRoutine(Run()); }
  // Never finishes, and adds one to steps each time it is resumed. The wait of 100 seconds is long
  // enough to show at once if the machine honoured it.
  Engine::Routine Run() {
    for (;;) {
      ++steps;
      co_yield Engine::WaitForSeconds{100.0f};
    }
  }
};

class Switcher : public State {
 public:
  // The switch is the last thing the method does, so no member of this state is used after it has
  // been replaced.
  void OnUpdate() override { OwnerStateMachine()->SetCurrentState<Other>(); }
};

// Listens to all four machine notifications, so the trace shows whether a state's own hook or the
// machine's notice came first.
class MachineTest : public ::testing::Test {
 protected:
  MachineTest() {
    gTrace = &trace;
    machine.OnStateCreate.Add(
        Callback<>::FromFunction([this] { trace.push_back("machine.create"); }));
    machine.OnStateClose.Add(
        Callback<>::FromFunction([this] { trace.push_back("machine.close"); }));
    machine.OnStateStart.Add(
        Callback<>::FromFunction([this] { trace.push_back("machine.start"); }));
    machine.OnStateEvent.Add(Callback<const std::string&>::FromFunction(
        [this](const std::string& e) { trace.push_back("event:" + e); }));
  }
  // Cleared before the members are destroyed, so a state that dies with the machine no longer
  // writes through the pointer.
  ~MachineTest() override { gTrace = nullptr; }
  // Declared before the machine and therefore destroyed after it: the listeners hold this fixture
  // and may still push while the machine is torn down.
  std::vector<std::string> trace;
  StateMachine machine;
};

}  // namespace

TEST_F(MachineTest, SecondStateBeforeAnyUpdateClosesTheFirstUnstarted) {
  machine.SetCurrentState<Traced>();
  machine.SetCurrentState<Other>();
  machine.Update();
  // The first state is closed without ever being started, and its close is announced before the
  // second state is created.
  EXPECT_EQ(trace,
            (std::vector<std::string>{"A.create", "machine.create", "A.closed", "machine.close",
                                      "B.create", "machine.create", "B.start", "machine.start"}));
  EXPECT_EQ(*machine.GetCurrentStateType(), typeid(Other));
}

TEST_F(MachineTest, EventRaisedInCreateArrivesBeforeTheCreateNotice) {
  machine.SetCurrentState<Traced>(std::string("raise"));
  // No Update is needed for this event: it is delivered inside SetCurrentState, between the
  // state's create hook and the machine's notice.
  EXPECT_EQ(trace, (std::vector<std::string>{"A.create", "event:fromCreate", "machine.create"}));
}

TEST_F(MachineTest, UpdateStartsOnceThenUpdates) {
  machine.SetCurrentState<Traced>();
  trace.clear();
  machine.Update();
  machine.Update();
  // Two Updates give one start and two updates, because the first Update does both.
  EXPECT_EQ(trace, (std::vector<std::string>{"A.start", "machine.start", "A.update", "A.update"}));
  machine.CloseCurrentState();
  EXPECT_FALSE(machine.HaveStateBinded());
  EXPECT_EQ(machine.GetCurrentStateType(), nullptr);
  machine.Update();
  // With no state bound, Update adds nothing and the close notice stays last.
  EXPECT_EQ(trace.back(), "machine.close");
}

TEST_F(MachineTest, SuspendedMachineCallsNothingAndResumesOnce) {
  machine.SetCurrentState<Traced>();
  machine.Update();
  trace.clear();
  machine.SetCurrentStateSuspended(true);
  machine.Update();
  machine.Update();
  machine.SetCurrentStateSuspended(false);
  // The two Updates in between leave no trace, and resuming does not itself update the state; that
  // waits for the next Update.
  EXPECT_EQ(trace, (std::vector<std::string>{"A.suspend", "A.resume"}));
  machine.Update();
  EXPECT_EQ(trace.back(), "A.update");
}

namespace {
struct ChainListener {
  StateMachine* machine;
  State* state;
  std::vector<std::string>* trace;
  void OnFirst() {
    trace->push_back("filtered:first");
    // Sends an event while another is being delivered, the case in which a queue could grow under
    // its own loop.
    machine->NotifyEvent(state, "second");
  }
};
}  // namespace

TEST_F(MachineTest, EventRaisedByAListenerWaitsForTheNextDelivery) {
  machine.SetCurrentState<Traced>();
  // The machine outlives this local listener, so the binding has to be removed before the test
  // ends.
  ChainListener listener{&machine, machine.CurrentState(), &trace};
  machine.RegisterFilteredEvent("first", Callback<>::Bind(&listener, &ChainListener::OnFirst));
  machine.Update();
  trace.clear();
  machine.NotifyEvent(machine.CurrentState(), "first");
  machine.CallEvents();
  // The general notification comes before the filtered one, and "second" stays queued although it
  // was sent during this delivery.
  EXPECT_EQ(trace, (std::vector<std::string>{"event:first", "filtered:first"}));
  machine.Update();
  // Update runs the state first and then delivers what is waiting.
  EXPECT_EQ(trace, (std::vector<std::string>{"event:first", "filtered:first", "A.update",
                                             "event:second"}));
  // Same registry rules as the bus: the entry stays with an empty list.
  machine.UnregisterFilteredEvent("first", Callback<>::Bind(&listener, &ChainListener::OnFirst));
  // The removal was given a newly built Callback, so it has to match the registered one by object
  // and method.
  EXPECT_EQ(machine.FilteredEventCount("first"), 0u);
}

TEST_F(MachineTest, NotifyWithoutACallerIsReportedAndStillQueued) {
  Engine::Runtime rt;
  machine.SetCurrentState<Traced>();
  Engine::LogCapture cap;
  machine.NotifyEvent(nullptr, "anonymous");
  // A null caller is logged as an error, but the event is not dropped: the CallEvents below still
  // delivers it.
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error,
                           "<StateMachine>Notify event is called by another object than"));
  machine.CallEvents();
  EXPECT_EQ(trace.back(), "event:anonymous");
}

TEST_F(MachineTest, RoutinesAdvanceOneStepPerUpdateWhateverTheyWaitFor) {
  machine.SetCurrentState<Waiting>();
  auto* state = static_cast<Waiting*>(machine.CurrentState());
  // Starting a routine does not run it; its first step comes with the first Update.
  EXPECT_EQ(state->steps, 0);
  for (int i = 0; i < 5; ++i) machine.Update();
  // Five Updates give five steps, even though each step asks for a wait of 100 seconds.
  EXPECT_EQ(state->steps, 5);
  state->StopAllRoutines();
  machine.Update();
  EXPECT_EQ(state->steps, 5);
}

TEST(StateRoutines, FinishedOnesGoAndNewOnesStepInTheSamePass) {
  struct Host : State {
    std::vector<std::string> log;
    Engine::RoutineHandle spawned;
    Engine::Routine Short() {
      log.push_back("short");
      co_return;
    }
    Engine::Routine Spawner() {
      log.push_back("spawner");
      // Adds a routine while the pass over the routines is running. It is reached in that same
      // pass, so "short" is logged before Update returns.
      spawned = StartRoutine(Short());
      co_yield nullptr;
      log.push_back("spawner again");
    }
  } host;
  host.StartRoutine(host.Spawner());
  host.Update();
  EXPECT_EQ(host.log, (std::vector<std::string>{"spawner", "short"}));
  // Short has finished and been removed, which leaves the spawner waiting at its yield. The second
  // Update lets it end and brings the count to 0.
  EXPECT_EQ(host.RoutineCount(), 1u);
  host.Update();
  EXPECT_EQ(host.RoutineCount(), 0u);
  EXPECT_EQ(host.log.back(), "spawner again");
}

TEST_F(MachineTest, StateReplacedFromItsOwnUpdateIsSafe) {
  machine.SetCurrentState<Switcher>();
  machine.Update();
  // The new state is already current when Update returns, although the switch came from inside the
  // old state's own call.
  EXPECT_EQ(*machine.GetCurrentStateType(), typeid(Other));
  machine.Update();
  EXPECT_EQ(trace.back(), "machine.start");
}
