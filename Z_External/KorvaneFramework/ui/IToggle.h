// The common interface of two-state controls: a state, switch notifications
// and the hooks subclasses use to show the state.
#pragma once

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "engine/core/Component.h"

namespace Korvane::UI::Toggle {

class IToggle : public Engine::Component {
 public:
  bool isOn = false;
  bool IsOn() const { return isOn; }

  Korvane::CallbackList<bool> OnSwitch;
  Korvane::CallbackList<> OnSwitchEnabled;
  Korvane::CallbackList<> OnSwitchDisabled;

  // The user switched the control: show it.
  virtual void ButtonSwitched(bool /*state*/) {}
  // The program sets the state: show it.
  virtual void SetState(bool /*state*/) {}

  // The program's way to set the toggle; only while active and enabled.
  void ForceState(bool state, bool callEvents);
  void CallEvents();

 protected:
  void OnSwitchState(bool state);
};

}  // namespace Korvane::UI::Toggle
