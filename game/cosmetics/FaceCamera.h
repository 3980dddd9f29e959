// A billboard: keeps its forward direction equal to the camera's.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class FaceCamera : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> cam;

  void Start() override;
  void LateUpdate() override;
};
