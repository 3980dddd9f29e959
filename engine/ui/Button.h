// A push button: a finger that goes down on it and comes up on it presses it.
#pragma once

#include <functional>

#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& data) override;
  // Presses the button as a finger would (nothing when not interactable).
  void Press();

  // Runs before the listeners of every press of any button (a click sound); one at a time.
  static void SetPressHook(std::function<void(Button&)> hook);
};

}  // namespace Engine
