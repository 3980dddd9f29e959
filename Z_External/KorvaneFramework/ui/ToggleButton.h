// A toggle switched by pressing a button.
#pragma once

#include "Z_External/KorvaneFramework/ui/IToggle.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
}

namespace Korvane::UI::Toggle {

class ToggleButton : public IToggle {
 public:
  Engine::Ref<Engine::Button> button;  // its own when not set

  void Start() override;
  ~ToggleButton() override = 0;
};

}  // namespace Korvane::UI::Toggle
