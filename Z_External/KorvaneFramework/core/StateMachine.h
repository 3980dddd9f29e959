// A machine holding one state object at a time: the owner creates states by
// type and drives Update; events the states raise are queued and delivered
// in batches after a state's creation, update and closing.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "Z_External/KorvaneFramework/core/State.h"

namespace Korvane {

class StateMachine {
 public:
  using StateEvent = Callback<const std::string&>;
  using MachineEvent = Callback<>;
  using FilteredEvent = Callback<>;

  StateMachine() = default;
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  CallbackList<const std::string&> OnStateEvent;
  CallbackList<> OnStateCreate;
  CallbackList<> OnStateClose;
  CallbackList<> OnStateStart;

  bool stateSuspended = false;

  template <class T>
  void SetCurrentState(const std::any& data = {}) {
    static_assert(std::is_base_of_v<State, T>);
    CloseCurrentState();
    std::shared_ptr<State> state = std::make_shared<T>();
    state->Setup(this, data);
    CallEvents();
    currentState = std::move(state);
    newState = true;
    OnStateCreate.Invoke();
  }

  void CloseCurrentState();
  void Update();
  bool HaveStateBinded() const { return currentState != nullptr; }
  // The current state's type, or null without a state.
  const std::type_info* GetCurrentStateType() const;
  State* CurrentState() const { return currentState.get(); }
  void SetCurrentStateSuspended(bool suspended);

  void RegisterFilteredEvent(const std::string& eventName, FilteredEvent callback);
  void UnregisterFilteredEvent(const std::string& eventName, const FilteredEvent& callback);
  std::size_t FilteredEventCount(const std::string& eventName) const;

  // Queues an event; states raise theirs through State::RaiseEvent.
  void NotifyEvent(const State* caller, const std::string& eventName);

  // Delivers the queued events; events queued meanwhile wait for the next call.
  void CallEvents();

 private:
  // Shared so that a state replaced from inside its own hook lives until
  // that hook returns.
  std::shared_ptr<State> currentState;
  bool newState = false;
  std::map<std::string, CallbackList<>> filteredEvents;
  std::vector<std::string> eventRaised;
  bool raisingEvents = false;
};

}  // namespace Korvane
