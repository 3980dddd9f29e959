/*
 * Finds its members by scanning all selectables on each call instead of keeping a list, and
 * switches them off through Toggle::Set, which in turn calls NotifyToggleOn when a toggle comes
 * on.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Toggle.h"

namespace Engine {

ENGINE_REGISTER_TYPE(ToggleGroup, "ToggleGroup") {
  t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (Selectable* s : Selectable::allSelectables())
    if (auto* t = dynamic_cast<Toggle*>(s); t && t->group.Get() == this) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : Toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool old = allowSwitchOff;
  // Toggle::Set refuses to switch off the last active toggle while this is false, so it is raised
  // for the loop.
  allowSwitchOff = true;
  for (Toggle* t : Toggles()) t->Set(false, sendCallback);
  allowSwitchOff = old;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  for (Toggle* t : Toggles())
    if (t != toggle) t->Set(false, sendCallback);
}

}  // namespace Engine
