// Keeps its object looking at a target object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class RotateToward : public Engine::Component {
 public:
  Engine::Ref<Engine::SceneObject> target;

  void Update() override;
};
