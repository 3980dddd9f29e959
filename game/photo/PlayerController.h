// A desktop test mover: W pushes its rigid body along +z, up to a top speed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class PlayerController : public Engine::Component {
 public:
  Engine::Ref<Engine::Rigidbody> Body;
  float MaxSpeed = 4;
  float DragForce = 25;

  void Awake() override;
  void Update() override;
};
