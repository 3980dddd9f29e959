/*
 * Runs the shared press hook and then the button's own listeners when a click arrives or Press is
 * called, provided the button is enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/scene/TypeRegistration.h"

namespace Engine {

ENGINE_REGISTER_TYPE(Button, "Button") { t.Base<Selectable>(); }

void Button::OnPointerClick(PointerEventData&) { Press(); }

namespace {
std::function<void(Button&)>& PressHook() {
  static std::function<void(Button&)> hook;
  return hook;
}
}  // namespace

void Button::SetPressHook(std::function<void(Button&)> hook) { PressHook() = std::move(hook); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (PressHook()) PressHook()(*this);
  onClick.Invoke();
}

}  // namespace Engine
