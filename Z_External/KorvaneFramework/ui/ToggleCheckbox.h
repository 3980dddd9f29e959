// A toggle shown and switched by the platform's checkbox control.
#pragma once

#include "Z_External/KorvaneFramework/ui/IToggle.h"
#include "engine/core/Ref.h"

namespace Engine {
class Toggle;
}

namespace Korvane::UI::Toggle {

class ToggleCheckbox : public IToggle {
 public:
  Engine::Ref<Engine::Toggle> toggle;  // its own when not set

  void Start() override;
  void SetState(bool state) override;
};

}  // namespace Korvane::UI::Toggle
