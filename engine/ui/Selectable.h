// Base of the widgets a finger can operate (buttons, toggles, sliders): an
// interactable flag and the colour tint of its target graphic per state.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace Engine {

class RectTransform;

class Selectable : public Component, public PointerHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic tinted by the transition; the graphic on the same object when not set.
  Ref<Graphic> targetGraphic;

  // The flag combined with the canvas groups above.
  bool IsInteractable() const;
  // Held down by a finger that is still over it.
  bool IsPressed() const { return isPointerDown_ && isPointerInside_; }
  SelectionState currentSelectionState() const;
  // Makes this the event system's selected object.
  void Select();
  RectTransform* rectTransform() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool HandlesPress() const override { return true; }
  void OnPointerEnter(PointerEventData&) override { isPointerInside_ = true; }
  void OnPointerExit(PointerEventData&) override { isPointerInside_ = false; }
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  // Brings the look in line with the state; the UI system calls it every frame.
  virtual void UpdateVisuals();

  // Enabled widgets, in the order they were enabled.
  static const std::vector<Selectable*>& allSelectables();

 protected:
  bool isPointerDown_ = false;
  bool isPointerInside_ = false;
};

}  // namespace Engine
