#include "game/crowd/CrowdBehaviourZigZag.h"

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/scene/TypeRegistration.h"
#include "game/crowd/CrowdBehaviourDefault.h"
#include "game/crowd/CrowdCharacterController.h"

namespace {
constexpr std::uint32_t kBarrierMask = 1u << 10;
const Engine::Vec3 kProbeLift(0, 0.2f, 0);
}  // namespace

void CrowdBehaviourZigZag::Start() {
  crowdCharacterController = GetComponent<CrowdCharacterController>();
  behaviourStraightToTarget = GetComponent<CrowdBehaviourDefault>();
  if (crowdCharacterController) agent = crowdCharacterController->agent;
  if (!agent) agent = GetComponent<Engine::NavMeshAgent>();
  destination = GetDestination();
  if (agent) {
    agent->SetDestination(destination);
    agent->SetIsStopped(true);
  }
}

void CrowdBehaviourZigZag::Update() {
  if (!isMoving || !crowdCharacterController) return;
  const Engine::Transform* star = crowdCharacterController->followTarget.Get();
  if (!star) return;
  if (Engine::Mathf::Distance(transform()->position(), star->position()) < starDetectionRadius)
    HandOver();
}

void CrowdBehaviourZigZag::HandOver() {
  isMoving = false;
  // The chaser only steers an agent that is going, and this one may still be
  // held from the start-up; its diagonal goal goes with it, so the fan stays
  // put until the chaser sends a destination of its own.
  if (agent && agent->isActiveAndEnabled()) {
    agent->ResetPath();
    agent->SetIsStopped(false);
  }
  crowdCharacterController->currentBehaviour = behaviourStraightToTarget.Get();
  Engine::Destroy(this);
}

void CrowdBehaviourZigZag::Move() {
  if (!isMoving || !agent) return;
  if (agent->isStopped()) agent->SetIsStopped(false);
  if (ProbeSideways()) ChangeDirection();
  if (crowdCharacterController && crowdCharacterController->animator)
    crowdCharacterController->animator->SetFloat("Speed",
                                                 Engine::Mathf::Magnitude(agent->velocity()));
}

bool CrowdBehaviourZigZag::ProbeSideways() const {
  // Barriers are what the runner bounces between; other fans and the
  // bodyguard are left to the agents' avoidance. Probed from the height of
  // the diagonal ray, so the ground under the fan is never in the way.
  const Engine::Vec3 origin = transform()->position() + kProbeLift;
  const Engine::Vec3 side(Engine::Mathf::Sign(deviation), 0, 0);
  return Engine::Physics::Raycast(origin, side, kSideProbeLength, kBarrierMask,
                                  Engine::QueryTriggerInteraction::Collide);
}

void CrowdBehaviourZigZag::ChangeDirection() {
  deviation = -deviation;
  destination = GetDestination();
  if (agent) agent->SetDestination(destination);
}

Engine::Vec3 CrowdBehaviourZigZag::GetDestination() const {
  const Engine::Vec3 origin = transform()->position() + kProbeLift;
  const Engine::Vec3 direction = Engine::Mathf::Normalized(Engine::Vec3(deviation, 0, -1));
  Engine::RaycastHit hit;
  if (!Engine::Physics::Raycast(origin, direction, hit, 100.0f, kBarrierMask,
                                Engine::QueryTriggerInteraction::Collide))
    return Engine::Vec3(0);
  const Engine::Vec3 shortOfIt = origin + direction * (hit.distance - 0.5f);
  Engine::NavMeshHit onMesh;
  if (!Engine::NavMesh::SamplePosition(shortOfIt, onMesh, 2.0f, Engine::NavMesh::AllAreas))
    return Engine::Vec3(0);
  return onMesh.position;
}

void CrowdBehaviourZigZag::Stop() {
  isMoving = false;
  if (!agent) return;
  Engine::Destroy(agent.Get());
  Engine::Destroy(this);
}

ENGINE_REGISTER_TYPE(CrowdBehaviourZigZag, "CrowdBehaviourZigZag") {
  t.Base<ICrowdBehaviour>()
      .Field("starDetectionRadius", &CrowdBehaviourZigZag::starDetectionRadius)
      .Field("deviation", &CrowdBehaviourZigZag::deviation);
}
