#include "game/crowd/CrowdBehaviourDefault.h"

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/TypeRegistration.h"
#include "game/crowd/CrowdCharacterController.h"

void CrowdBehaviourDefault::TakeFromController() {
  auto* controller = GetComponent<CrowdCharacterController>();
  if (!controller) return;
  if (!agent) agent = controller->agent;
  if (!followTarget) followTarget = controller->followTarget;
  if (!animator) animator = controller->animator;
}

void CrowdBehaviourDefault::Start() { TakeFromController(); }

void CrowdBehaviourDefault::Move() {
  // The controller may have found the star only after this behaviour started.
  if (!followTarget) TakeFromController();
  if (!agent) return;
  if (followTarget && agent->isActiveAndEnabled() && !agent->isStopped()) {
    const Engine::Vec3 star = followTarget->position();
    const Engine::Vec3 aim = star + followTarget->forward() * starMovementDistanceEstimate;
    // The aim lies ahead of the star, so measured from the star it is always
    // "away" and near fans re-aim every frame, as they should. A far fan
    // gains nothing from that: it re-aims once the aim itself moved.
    const Engine::Vec3 from = agent->lowDetail() ? aim : star;
    if (Engine::Mathf::Distance(currentDestination, from) > 1.0f) {
      currentDestination = aim;
      agent->SetDestination(currentDestination);
    }
  }
  if (animator) animator->SetFloat("Speed", Engine::Mathf::Magnitude(agent->velocity()));
}

void CrowdBehaviourDefault::Stop() {
  if (!agent || !agent->IsEnabled()) return;
  agent->SetIsStopped(true);
  Engine::Destroy(agent.Get());
  Engine::Destroy(this);
}

ENGINE_REGISTER_TYPE(CrowdBehaviourDefault, "CrowdBehaviourDefault") {
  t.Base<ICrowdBehaviour>().Field("starMovementDistanceEstimate",
                                  &CrowdBehaviourDefault::starMovementDistanceEstimate);
}
