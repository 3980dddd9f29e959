/*
 * Passes value changes of a checkbox control on to OnSwitchState and writes states back into the
 * control; with no control found, both directions do nothing.
 */
#include "Z_External/KorvaneFramework/ui/ToggleCheckbox.h"

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Toggle.h"

namespace Korvane::UI::Toggle {

void ToggleCheckbox::Start() {
  if (!toggle) toggle = GetComponent<Engine::Toggle>();
  if (!toggle) return;
  Engine::Ref<ToggleCheckbox> self(this);
  toggle->onValueChanged.AddListener([self](bool state) {
    if (self) self->OnSwitchState(state);
  });
}

void ToggleCheckbox::SetState(bool state) {
  if (toggle) toggle->SetIsOn(state);
}

ENGINE_REGISTER_TYPE(ToggleCheckbox, "ToggleCheckbox") {
  t.Base<IToggle>().Field("toggle", &ToggleCheckbox::toggle);
}

}  // namespace Korvane::UI::Toggle
