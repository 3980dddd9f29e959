/*
 * Starts a spectator on a randomly picked cheer and looks up the star through the search shared
 * with the fans. Turning happens in LateUpdate, so it uses the star's position after that frame's
 * Update calls; without a star the spectator keeps its spawned rotation.
 */
#include "game/crowd/PublicCharacterController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/StarController.h"

void PublicCharacterController::Start() {
  triggerStrings = {"Cheer", "Cheer1", "Cheer2", "Clapping"};
  const int pick = Engine::Random::Range(0, static_cast<int>(triggerStrings.size()));
  if (animator) animator->SetTrigger(triggerStrings[pick]);
  starController = CrowdCharacterController::SceneStar();
}

void PublicCharacterController::LateUpdate() {
  if (starController) transform()->LookAt(starController->transform()->position());
}

ENGINE_REGISTER_TYPE(PublicCharacterController, "PublicCharacterController") {
  t.Field("animator", &PublicCharacterController::animator);
}
