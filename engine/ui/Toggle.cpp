/*
 * Runs a toggle's on state through Set, which both public setters and a click use, and which asks
 * the ToggleGroup before switching off and tells it after switching on. OnEnable settles conflicts
 * with toggles already on in the group, and UpdateVisuals fades the graphic to match.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine {

ENGINE_REGISTER_TYPE(Toggle, "Toggle") {
  RegisterEnumNames<Toggle::ToggleTransition>({{"None", 0}, {"Fade", 1}});
  t.Base<Selectable>()
      .Field("toggleTransition", &Toggle::toggleTransition)
      .Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group)
      .Property<bool>(
          "isOn", [](const Toggle& x) { return x.isOn(); },
          [](Toggle& x, const bool& v) { x.SetIsOnWithoutNotify(v); });
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // A group allows one toggle on: a second one enabled in the on state yields.
  if (ToggleGroup* g = group.Get(); g && isOn_)
    for (Toggle* other : g->Toggles())
      if (other != this && other->isOn_) {
        // Written directly rather than through Set, so yielding raises no onValueChanged.
        isOn_ = false;
        break;
      }
  UpdateVisuals();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group.Get();
  if (g && !value && !g->allowSwitchOff && isActiveAndEnabled()) {
    // The last toggle on in a strict group stays on.
    bool otherOn = false;
    for (Toggle* t : g->Toggles()) otherOn = otherOn || (t != this && t->isOn_);
    if (!otherOn) return;
  }
  // Assigned before the group is told: NotifyToggleOn calls Set(false) on the others, and in a
  // strict group they agree only because they find this toggle already on.
  isOn_ = value;
  if (g && value && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateVisuals() {
  if (!sceneObject()) return;
  Selectable::UpdateVisuals();
  if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

}  // namespace Engine
