/*
 * Watches the star's distance every frame and, once she is near, hands the fan to its default
 * behaviour and destroys itself. The chase itself begins only when the controller next calls Move.
 */
#include "game/crowd/CrowdBehaviourWaiter.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/TypeRegistration.h"
#include "game/crowd/CrowdBehaviourDefault.h"
#include "game/crowd/CrowdCharacterController.h"

void CrowdBehaviourWaiter::Start() {
  crowdCharacterController = GetComponent<CrowdCharacterController>();
  behaviourStraightToTarget = GetComponent<CrowdBehaviourDefault>();
  agent = GetComponent<Engine::NavMeshAgent>();
}

void CrowdBehaviourWaiter::Update() {
  if (!crowdCharacterController || !agent) return;
  const Engine::Transform* star = crowdCharacterController->followTarget.Get();
  if (!star) return;
  // The distance includes height. With a radius of 5, a star at exactly 5 is still too far, and a
  // radius of 0 never triggers.
  if (Engine::Mathf::Distance(transform()->position(), star->position()) >= starDetectionRadius)
    return;
  // Comes before the handover, as the chaser ignores a disabled agent.
  agent->SetEnabled(true);
  crowdCharacterController->currentBehaviour = behaviourStraightToTarget.Get();
  Engine::Destroy(this);
}

void CrowdBehaviourWaiter::Stop() {
  if (!agent) return;
  Engine::Destroy(agent.Get());
  Engine::Destroy(this);
}

ENGINE_REGISTER_TYPE(CrowdBehaviourWaiter, "CrowdBehaviourWaiter") {
  t.Base<ICrowdBehaviour>().Field("starDetectionRadius",
                                  &CrowdBehaviourWaiter::starDetectionRadius);
}
