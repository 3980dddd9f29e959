// One state of a StateMachine: hooks for its life, events it raises through
// its machine, and stepped routines that advance one step per update.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace Korvane {

class StateMachine;

class State {
 public:
  State() = default;
  virtual ~State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  StateMachine* OwnerStateMachine() const { return stateMachine; }

  // Sets the owner, then runs OnCreate. Called by the machine.
  void Setup(StateMachine* machine, const std::any& data);
  void RaiseEvent(const std::string& eventName);

  Engine::RoutineHandle StartRoutine(Engine::Routine routine);
  void StopRoutine(Engine::RoutineHandle routine);
  void StopAllRoutines();
  std::size_t RoutineCount() const;

  void SuspendState();
  void ContinueState();

  // For states used without a machine: UpdateRoutines, then OnUpdate.
  void Update();
  // Every routine one step, whatever it waits for; finished ones go after the pass.
  void UpdateRoutines();

  virtual void OnCreate(const std::any& /*data*/) {}
  virtual void OnStart() {}
  virtual void OnClosed() {}
  virtual void OnUpdate() {}
  virtual void OnSuspend() {}
  virtual void OnResume() {}

 protected:
  StateMachine* stateMachine = nullptr;

 private:
  struct RoutineEntry {
    Engine::RoutineHandle handle;
    Engine::Routine routine;
    bool finished = false;
  };
  // Entries are held by pointer: a routine may start or stop routines while
  // it is being stepped, and its own frame must stay where it is.
  std::vector<std::unique_ptr<RoutineEntry>> currentRoutines;
  std::uint64_t nextRoutineId_ = 1;
  int passDepth_ = 0;
};

}  // namespace Korvane
