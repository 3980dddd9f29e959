// A checkbox: a press flips it; its graphic (the check mark) shows while it
// is on. In a group, turning one on turns the others off.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  enum class ToggleTransition { None, Fade };

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the state changes.
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  void OnEnable() override;
  void OnPointerClick(PointerEventData& data) override;
  void UpdateVisuals() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  bool isOn_ = true;
};

}  // namespace Engine
