// A keyboard shortcut for level design: holding space lengthens the
// bodyguard's arms on the same object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class BodyGuardController;

class ArmStretcherInput : public Engine::Component {
 public:
  Engine::Ref<BodyGuardController> controller;

  void Start() override;
  void Update() override;
};
