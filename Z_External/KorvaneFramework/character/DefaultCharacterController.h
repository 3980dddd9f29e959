// Starting point for a character steered by an analog stick through a
// collision-aware mover; it does nothing yet.
#pragma once

#include "Z_External/KorvaneFramework/character/RiggedCharacter.h"
#include "engine/core/Component.h"

namespace Engine {
class CharacterController;
}

namespace Korvane::Character::Controller {

class DefaultCharacterController : public Engine::Component {
 public:
  bool v = false;
  Engine::Ref<Engine::Animator> animator;
  Engine::Ref<Engine::CharacterController> controller;
  Engine::Ref<RiggedCharacter> riggedCharacter;
  Engine::Vec2 cachedAnalogInput{0, 0};

  void AnalogInput(float /*x*/, float /*y*/) {}
  void Initialize() {}
  // Needs a character mover on its object, as the mover's user would.
  void Awake() override;
};

}  // namespace Korvane::Character::Controller
