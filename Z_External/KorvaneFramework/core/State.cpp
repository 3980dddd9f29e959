/*
 * Connects a state to its machine and steps the state's routines. Events and suspension go through
 * stateMachine, so they do nothing until Setup has set it. Routines are stepped in the order they
 * were started; stopping one during a pass only marks it, and marked entries are erased when the
 * outermost pass ends.
 */
#include "Z_External/KorvaneFramework/core/State.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/core/StateMachine.h"

namespace Korvane {

void State::Setup(StateMachine* machine, const std::any& data) {
  // Set before OnCreate so that the hook can already raise events.
  stateMachine = machine;
  OnCreate(data);
}

void State::RaiseEvent(const std::string& eventName) {
  if (stateMachine) stateMachine->NotifyEvent(this, eventName);
}

Engine::RoutineHandle State::StartRoutine(Engine::Routine routine) {
  if (!routine.Valid()) return {};
  auto entry = std::make_unique<RoutineEntry>();
  // Ids count up from 1 and are not reused within a state, so an old handle does not stop a later
  // routine.
  entry->handle = Engine::RoutineHandle{nextRoutineId_++};
  entry->routine = std::move(routine);
  const Engine::RoutineHandle handle = entry->handle;
  currentRoutines.push_back(std::move(entry));
  return handle;
}

void State::StopRoutine(Engine::RoutineHandle routine) {
  auto it = std::find_if(currentRoutines.begin(), currentRoutines.end(),
                         [&](const auto& e) { return e->handle == routine && !e->finished; });
  if (it == currentRoutines.end()) return;
  // During a pass the entry may be the one running; it goes after the pass.
  if (passDepth_ > 0)
    (*it)->finished = true;
  else
    currentRoutines.erase(it);
}

void State::StopAllRoutines() {
  if (passDepth_ > 0) {
    for (auto& e : currentRoutines) e->finished = true;
  } else {
    currentRoutines.clear();
  }
}

std::size_t State::RoutineCount() const {
  return static_cast<std::size_t>(std::count_if(currentRoutines.begin(), currentRoutines.end(),
                                                [](const auto& e) { return !e->finished; }));
}

void State::UpdateRoutines() {
  ++passDepth_;
  // Routines appended during the pass are stepped in it too.
  for (std::size_t i = 0; i < currentRoutines.size(); ++i) {
    // The pointer survives a step that starts routines and makes the vector grow, since only the
    // vector's pointers move.
    RoutineEntry* e = currentRoutines[i].get();
    if (e->finished) continue;
    if (!e->routine.Step()) e->finished = true;
  }
  --passDepth_;
  // A nested pass must not erase the entry an outer pass is still stepping.
  if (passDepth_ == 0) std::erase_if(currentRoutines, [](const auto& e) { return e->finished; });
}

void State::SuspendState() {
  if (!stateMachine) return;
  stateMachine->stateSuspended = true;
  // The hook goes to the machine's current state, which need not be this one.
  if (State* current = stateMachine->CurrentState()) current->OnSuspend();
}

void State::ContinueState() {
  if (!stateMachine) return;
  stateMachine->stateSuspended = false;
  if (State* current = stateMachine->CurrentState()) current->OnResume();
}

void State::Update() {
  UpdateRoutines();
  OnUpdate();
}

}  // namespace Korvane
