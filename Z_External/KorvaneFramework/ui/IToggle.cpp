/*
 * Stores the state of a two-state control and reports its changes: a user switch enters through
 * OnSwitchState, a program change through ForceState, and both store isOn before CallEvents reads
 * it.
 */
#include "Z_External/KorvaneFramework/ui/IToggle.h"

#include "engine/scene/TypeRegistration.h"

namespace Korvane::UI::Toggle {

void IToggle::CallEvents() {
  OnSwitch.Invoke(isOn);
  if (isOn)
    OnSwitchEnabled.Invoke();
  else
    OnSwitchDisabled.Invoke();
}

void IToggle::ForceState(bool state, bool callEvents) {
  if (!isActiveAndEnabled()) return;
  isOn = state;
  SetState(state);
  if (callEvents) CallEvents();
}

void IToggle::OnSwitchState(bool state) {
  isOn = state;
  ButtonSwitched(state);
  CallEvents();
}

ENGINE_REGISTER_TYPE(IToggle, "IToggle") { t.Field("isOn", &IToggle::isOn); }

}  // namespace Korvane::UI::Toggle
