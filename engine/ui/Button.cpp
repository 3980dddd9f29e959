#include "engine/ui/Button.h"

#include "engine/scene/Serialize.h"

namespace Engine {

ENGINE_REGISTER_TYPE(Button, "Button") { t.Base<Selectable>(); }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace Engine
