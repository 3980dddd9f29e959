// A pick-up that gives the bodyguard extra biceps (and with them longer arms),
// for a while or until strain bursts them.
#pragma once

#include "engine/core/Component.h"

class PowerUp : public Engine::Component {
 public:
  enum e_pickUpMode { armsPickUp = 0, bodyPickUp = 1 };
  enum e_powerUpMode { timer = 0, pusher = 1 };

  int nbBiceps = 0;
  float powerUpDuration = 0;
  // armsPickUp: any collider at or below the bodyguard collects it;
  // bodyPickUp: only a collider on the bodyguard's own object.
  e_pickUpMode pickUpMode = armsPickUp;
  // timer: the biceps are taken back after powerUpDuration; pusher: they stay.
  e_powerUpMode powerUpMode = timer;

  void OnTriggerEnter(Engine::Collider* other) override;

 private:
  bool pickedUp_ = false;  // several colliders of one bodyguard may enter in the same step
};
