/*
 * Runs the life of the current state and delivers the events it raises. Update does nothing while
 * suspended or without a state; otherwise it starts a new state once, steps its routines, calls
 * OnUpdate and then empties the event queue. Local shared pointers keep a state alive while its
 * own hooks close or replace it.
 */
#include "Z_External/KorvaneFramework/core/StateMachine.h"

#include "Z_External/KorvaneFramework/core/Log.h"

namespace Korvane {

void StateMachine::CloseCurrentState() {
  if (!currentState) return;
  std::shared_ptr<State> closing = currentState;
  closing->OnClosed();
  // OnClosed still sees this state as current; OnStateClose listeners no longer do.
  currentState.reset();
  OnStateClose.Invoke();
  CallEvents();
}

void StateMachine::Update() {
  if (stateSuspended || !currentState) return;
  if (newState) {
    std::shared_ptr<State> starting = currentState;
    starting->OnStart();
    newState = false;
    OnStateStart.Invoke();
  }
  // Read again because OnStart or a listener may have closed or replaced the state.
  if (std::shared_ptr<State> state = currentState) {
    state->UpdateRoutines();
    state->OnUpdate();
  }
  CallEvents();
}

const std::type_info* StateMachine::GetCurrentStateType() const {
  if (!currentState) return nullptr;
  const State& state = *currentState;
  return &typeid(state);
}

void StateMachine::SetCurrentStateSuspended(bool suspended) {
  stateSuspended = suspended;
  if (std::shared_ptr<State> state = currentState) {
    if (suspended)
      state->OnSuspend();
    else
      state->OnResume();
  }
}

void StateMachine::RegisterFilteredEvent(const std::string& eventName, FilteredEvent callback) {
  filteredEvents[eventName].Add(std::move(callback));
}

void StateMachine::UnregisterFilteredEvent(const std::string& eventName,
                                           const FilteredEvent& callback) {
  auto it = filteredEvents.find(eventName);
  // The list stays in the map even when it becomes empty, which is why CallEvents tests Empty().
  if (it != filteredEvents.end()) it->second.Remove(callback);
}

std::size_t StateMachine::FilteredEventCount(const std::string& eventName) const {
  auto it = filteredEvents.find(eventName);
  return it == filteredEvents.end() ? 0 : it->second.Count();
}

void StateMachine::NotifyEvent(const State* caller, const std::string& eventName) {
  if (!caller)
    Log::LogMsg(Log::eError, "StateMachine", "Notify event is called by another object than");
  // A null caller is reported, but its event is queued all the same.
  eventRaised.push_back(eventName);
}

void StateMachine::CallEvents() {
  if (raisingEvents) return;
  raisingEvents = true;
  // A listener that throws must not leave the machine deaf for good.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{raisingEvents};
  std::vector<std::string> events;
  // Takes the whole queue as one batch. If a listener for "a" raises "b", "b" lands in the emptied
  // eventRaised, and a nested CallEvents returns at once, so "b" waits for a later call.
  events.swap(eventRaised);
  for (const std::string& name : events) {
    OnStateEvent.Invoke(name);
    auto it = filteredEvents.find(name);
    if (it != filteredEvents.end() && !it->second.Empty()) it->second.Invoke();
  }
}

}  // namespace Korvane
