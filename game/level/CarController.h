// The car that brings the star in: drives along its forward direction from
// its starting point until its passenger exit has passed the end point (on
// the x axis), then sets the exit exactly on that point and stops.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class CarController : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> endIntroPoint;
  Engine::Ref<Engine::Transform> startingIntroPoint;
  // Where the star rides and steps out.
  Engine::Ref<Engine::Transform> passengerExit;
  float speed = 0;
  bool destinationReached = false;

  void Start() override;
  void Update() override;

 private:
  Engine::Transform* Exit() const;
};
