// Gives a toggle haptic feedback on every switch.
#pragma once

#include "Z_External/KorvaneFramework/core/Callback.h"
#include "Z_External/KorvaneFramework/input/HapticsManager.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Korvane::UI::Toggle {
class IToggle;
}

namespace Korvane::Haptics::Components {

class HapticsToggle : public Engine::Component {
 public:
  enum EEnableTrigger { eOn = 0, eOff = 1, eAlways = 2 };

  Korvane::Mobile::HapticsManager::EHapticFeedback feedbackType =
      Korvane::Mobile::HapticsManager::ImpactLight;
  // Kept for scene files; every switch triggers, which eAlways means anyway.
  EEnableTrigger triggerOn = eAlways;

  void Start() override;
  void OnDestroy() override;

 private:
  void Switched(bool state);
  Engine::Ref<Korvane::UI::Toggle::IToggle> toggle_;
  Korvane::Callback<bool> callback_;
};

}  // namespace Korvane::Haptics::Components
