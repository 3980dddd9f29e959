// Talks to the device's vibration service for the haptics manager. This
// default reports haptics unavailable and only logs; a device handler
// derives from it.
#pragma once

namespace Korvane::Mobile::Haptics {

class HapticsHandler {
 public:
  virtual ~HapticsHandler() = default;
  virtual void TriggerSelectionChange();
  virtual void TriggerImpactLight();
  virtual void TriggerImpactMedium();
  virtual void TriggerImpactHeavy();
  virtual void TriggerNotifySuccess();
  virtual void TriggerNotifyFailure();
  virtual bool IsHapticsAvailable() { return false; }
  virtual void SetHapticsEnabled(bool /*enabled*/) {}
};

}  // namespace Korvane::Mobile::Haptics
