/*
 * Adds a collision-aware mover on waking when the object has none, so one that is already there is
 * kept. Four fields are registered by name; cachedAnalogInput is left out and starts from zero.
 */
#include "Z_External/KorvaneFramework/character/DefaultCharacterController.h"

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Character::Controller {

void DefaultCharacterController::Awake() {
  if (!GetComponent<Engine::CharacterController>())
    sceneObject()->AddComponent<Engine::CharacterController>();
}

ENGINE_REGISTER_TYPE(DefaultCharacterController, "DefaultCharacterController") {
  t.Field("v", &DefaultCharacterController::v)
      .Field("animator", &DefaultCharacterController::animator)
      .Field("controller", &DefaultCharacterController::controller)
      .Field("riggedCharacter", &DefaultCharacterController::riggedCharacter);
}

}  // namespace Korvane::Character::Controller
