// The sample's runner: a cube that moves forward and sideways by the stick,
// and says when it touches a building.
#pragma once

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "engine/core/Component.h"

namespace Korvane::Sample {

class SamplePlayerController : public Engine::Component {
 public:
  float rightSpeed = 10;
  float forwardSpeed = 10;
  bool isActive = false;
  float currentAnalogInput = 0;
  Korvane::CallbackList<> OnTouchBuilding;

  void AnalogInput(float analogValue);
  void SetPlayerActive(bool active) { isActive = active; }
  bool IsActive() const { return isActive; }

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Engine::Collider* other) override;
};

}  // namespace Korvane::Sample
