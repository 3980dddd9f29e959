// A marker for level design: shown in the scene editor as a small sphere,
// green when isVisible is set; it does nothing while the game runs.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Camera;
}

class PublicSpawnPoint : public Engine::Component {
 public:
  Engine::Ref<Engine::Camera> cam;
  bool isVisible = false;
};
