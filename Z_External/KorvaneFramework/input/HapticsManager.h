// Haptic feedback: owns the player's on/off preference ("HapticsEnabled")
// and the handler that talks to the device; switched through the bus.
#pragma once

#include <functional>
#include <memory>

#include "Z_External/KorvaneFramework/core/SingletonBehavior.h"
#include "Z_External/KorvaneFramework/data/PrefsBool.h"
#include "Z_External/KorvaneFramework/input/HapticsHandler.h"

namespace Korvane::Mobile {

class HapticsManager : public Korvane::Utils::SingletonBehavior<HapticsManager> {
 public:
  enum EHapticFeedback {
    SelectionChange = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Failure = 6,
    None = 7
  };

  void Trigger(EHapticFeedback feedback);
  void EnableHaptics();
  void DisableHaptics();

  bool hapticsAvailable() const { return handler_ && handler_->IsHapticsAvailable(); }
  bool HapticsEnabled() const { return hapticsEnabled_ && hapticsEnabled_->value; }
  Haptics::HapticsHandler* handler() const { return handler_.get(); }

  // How a device build supplies its handler before the manager is created.
  static void SetHandlerFactory(std::function<std::unique_ptr<Haptics::HapticsHandler>()> factory);

  void OnDestroy() override;

 protected:
  void SingletonAwake() override;

 private:
  std::unique_ptr<Data::PrefsBool> hapticsEnabled_;
  std::unique_ptr<Haptics::HapticsHandler> handler_;
  bool registered_ = false;
};

}  // namespace Korvane::Mobile
