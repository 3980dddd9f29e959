// A spectator behind the barriers: cheers with one of four animations and
// keeps facing the star; it takes no part in the game.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Animator;
}
class StarController;

class PublicCharacterController : public Engine::Component {
 public:
  Engine::Ref<Engine::Animator> animator;
  std::vector<std::string> triggerStrings;  // filled at start
  Engine::Ref<StarController> starController;

  void Start() override;
  void LateUpdate() override;
};
