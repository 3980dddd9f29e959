#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Holds plain pointers and owns nothing, so a widget has to leave through OnDisable before it is
// destroyed. The list is created on first use, whatever the order of static initialisation.
std::vector<Selectable*>& Live() {
  static std::vector<Selectable*> list;
  return list;
}
}  // namespace

ENGINE_REGISTER_TYPE(Selectable, "Selectable") {
  RegisterEnumNames<Selectable::Transition>({{"None", 0}, {"ColorTint", 1}});
  t.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("targetGraphic", &Selectable::targetGraphic);
}

const std::vector<Selectable*>& Selectable::allSelectables() { return Live(); }

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::InteractableAt(sceneObject());
}

RectTransform* Selectable::rectTransform() const {
  return dynamic_cast<RectTransform*>(transform());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the priority. A press also selects the widget, so after release it
  // normally reads Selected rather than Highlighted, even with the pointer still over it.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (IsPressed()) return SelectionState::Pressed;
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() == sceneObject()) return SelectionState::Selected;
  if (isPointerInside_ && !isPointerDown_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(sceneObject());
}

void Selectable::Awake() {
  if (!targetGraphic.WasSet()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  auto& l = Live();
  // Keeps the entry unique if enabling is repeated.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
  UpdateVisuals();
}

void Selectable::OnDisable() {
  auto& l = Live();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  // A release or exit may not arrive while disabled; stale flags would make the widget come back
  // looking pressed.
  isPointerDown_ = isPointerInside_ = false;
  if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint)
    g->CrossFadeColor(Color::White());
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) Select();
  // Recorded even when not interactable; the Disabled state hides it until the widget becomes
  // interactable.
  isPointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { isPointerDown_ = false; }

void Selectable::UpdateVisuals() {
  if (!sceneObject()) return;  // made by the registry, not attached yet
  // A graphic added after the widget still becomes its target.
  if (!targetGraphic.WasSet()) targetGraphic = GetComponent<Graphic>();
  Graphic* g = targetGraphic.Get();
  if (!g || transition != Transition::ColorTint) return;
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  const float k = colors.colorMultiplier;
  // The multiplier scales alpha too, and each channel stops at 1: 0.8 with a multiplier of 1.5
  // gives 1, not 1.2.
  g->CrossFadeColor(Color{std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f),
                          std::min(c.a * k, 1.0f)});
}

}  // namespace Engine
