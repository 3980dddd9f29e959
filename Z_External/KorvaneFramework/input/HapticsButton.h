// Gives a UI button haptic feedback on every press.
#pragma once

#include "Z_External/KorvaneFramework/input/HapticsManager.h"
#include "engine/core/Component.h"

namespace Korvane::Haptics::Components {

class HapticsButton : public Engine::Component {
 public:
  Korvane::Mobile::HapticsManager::EHapticFeedback feedbackType =
      Korvane::Mobile::HapticsManager::ImpactLight;

  void Start() override;
};

}  // namespace Korvane::Haptics::Components
