/*
 * Turns each press of a button into a request for the opposite of the current isOn, and ignores
 * presses once the toggle behind the captured Ref is gone.
 */
#include "Z_External/KorvaneFramework/ui/ToggleButton.h"

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"

namespace Korvane::UI::Toggle {

ToggleButton::~ToggleButton() = default;

void ToggleButton::Start() {
  if (!button) button = GetComponent<Engine::Button>();
  if (!button) return;
  Engine::Ref<ToggleButton> self(this);
  button->onClick.AddListener([self] {
    if (self) self->OnSwitchState(!self->isOn);
  });
}

ENGINE_REGISTER_TYPE(ToggleButton, "ToggleButton") {
  t.Base<IToggle>().Field("button", &ToggleButton::button);
}

}  // namespace Korvane::UI::Toggle
