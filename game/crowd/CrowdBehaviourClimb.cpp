/*
 * Runs a fan's climb over the barrier as a state machine split over two methods. Update decides
 * when to pass to the next state, while Move, which the controller calls only for an active fan in
 * a started level, does the walking that belongs to the current one. During the climb Move does
 * nothing and the animation carries the fan. At the end the controller is given the default
 * behaviour and this component destroys itself.
 */
#include "game/crowd/CrowdBehaviourClimb.h"

#include "Z_External/KorvaneFramework/utils/SceneObjectHelper.h"
#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistration.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/crowd/CrowdBehaviourDefault.h"
#include "game/crowd/CrowdCharacterController.h"

namespace {
// The two masks pick separate physics layers: the first holds the faces that start a climb, the
// second the barriers the fan must be clear of before it gives chase.
constexpr std::uint32_t kClimbableMask = 1u << 9;
constexpr std::uint32_t kBarrierMask = 1u << 10;
const Engine::Vec3 kProbeLift(0, 0.2f, 0);

Engine::Animator* AnimatorOf(const CrowdCharacterController* controller) {
  return controller ? controller->animator.Get() : nullptr;
}
}  // namespace

void CrowdBehaviourClimb::Start() {
  agent = GetComponent<Engine::NavMeshAgent>();
  crowdCharacterController = GetComponent<CrowdCharacterController>();
  behaviourDefault = GetComponent<CrowdBehaviourDefault>();
  bodyGuardController = CrowdCharacterController::SceneBodyguard();
  rb = GetComponent<Engine::Rigidbody>();
  // Only x is compared. With the carpet point at x = 0, a fan at x = -4 is on the left and walks
  // along +x. A fan without a carpet point, or level with it, counts as right and walks along -x.
  if (redCarpet && redCarpet->position().x > transform()->position().x) {
    side = left;
    startDirection = Engine::Vec3(1, 0, 0);
  } else {
    side = right;
    startDirection = Engine::Vec3(-1, 0, 0);
  }
  state = waiting;
  SetColliderEnabled(false);
}

void CrowdBehaviourClimb::SetColliderEnabled(bool enabled) {
  Korvane::Helper::SceneObjectHelper::SetComponentEnabled<Engine::Collider>(sceneObject(), enabled);
}

void CrowdBehaviourClimb::Update() {
  const Engine::Vec3 position = transform()->position();
  // Checked in every state, so contact can bring the collider back even in mid-climb. Nothing here
  // switches it off again after Start.
  if (bodyGuardController && Engine::Mathf::Distance(bodyGuardController->transform()->position(),
                                                     position) < kBodyguardContact)
    SetColliderEnabled(true);

  Engine::Animator* animator = AnimatorOf(crowdCharacterController.Get());
  switch (state) {
    case waiting:
      if (crowdCharacterController && crowdCharacterController->isActive) {
        state = movingToCarpet;
        if (animator) animator->SetFloat("Speed", speedToCarpet);
      }
      break;
    case movingToCarpet:
      if (Engine::Physics::Raycast(position + kProbeLift, startDirection, kClimbReach,
                                   kClimbableMask, Engine::QueryTriggerInteraction::Ignore)) {
        state = climbing;
        if (animator) {
          // Root motion has to be on for the whole climb, because Move leaves the fan where it is
          // in this state.
          animator->applyRootMotion = true;
          animator->SetTrigger("StartClimbing");
        }
      }
      break;
    case climbing:
      // Without an animator there is no climb to wait for.
      if (!animator || animator->GetCurrentAnimatorStateInfo(0).normalizedTime > 1) {
        state = finishedClimbing;
        // Root motion may end at some other height; the walk that follows starts from y = 0.
        transform()->SetPosition(Engine::Vec3(position.x, 0, position.z));
        if (animator) {
          animator->applyRootMotion = false;
          animator->SetTrigger("FinishedClimbing");
        }
      }
      break;
    case finishedClimbing:
      // Trigger colliders count here, unlike in the ray that starts the climb. Until the sphere is
      // empty, Move keeps walking the fan onwards.
      if (Engine::Physics::OverlapSphere(position + kProbeLift, detectionRadius, kBarrierMask,
                                         Engine::QueryTriggerInteraction::Collide)
              .empty())
        state = finishedBehaviour;
      break;
    case finishedBehaviour:
      SetColliderEnabled(true);
      // The agent is enabled before the handover because the chaser steers only an active, enabled
      // agent. The controller must also stop pointing here before this component is destroyed. A
      // fan without a default behaviour ends up with none, and the controller then skips its Move.
      if (agent) agent->SetEnabled(true);
      if (crowdCharacterController)
        crowdCharacterController->currentBehaviour = behaviourDefault.Get();
      // Keeps the handover from running twice if Update is called again before the component is
      // gone.
      state = end;
      Engine::Destroy(this);
      break;
    case end: break;
  }
}

void CrowdBehaviourClimb::MoveBy(Engine::Vec3 delta) {
  const Engine::Vec3 target = transform()->position() + delta;
  if (rb && !rb->isKinematic)
    rb->MovePosition(target);
  else
    transform()->SetPosition(target);
}

void CrowdBehaviourClimb::Move() {
  const float dt = Engine::Time::deltaTime;
  if (state == movingToCarpet) {
    MoveBy(startDirection * speedToCarpet * dt);
    // Faces the carpet at once; the gradual turn is needed only after the climb, whose animation
    // may leave the fan facing elsewhere.
    transform()->SetRotation(Engine::Mathf::LookRotation(startDirection));
  } else if (state == finishedClimbing) {
    const Engine::Vec3 up(0, 1, 0);
    // Turns at 180 degrees per second, 3.6 degrees in a frame of 0.02 s, towards whichever side is
    // shorter. Within 1 degree the heading is left alone.
    const float angle = Engine::Mathf::SignedAngle(transform()->forward(), startDirection, up);
    if (angle > 1)
      transform()->Rotate(up, 180 * dt, Engine::Space::Self);
    else if (angle < -1)
      transform()->Rotate(up, -180 * dt, Engine::Space::Self);
    // Moves along startDirection, not along the fan's forward, so the path stays straight while
    // the body is still turning. A speed of 3 becomes 2 here.
    MoveBy(startDirection * speedToCarpet / 1.5f * dt);
  }
}

// Called by the controller when the fan turns into a ragdoll, so that neither the agent nor this
// behaviour goes on moving it.
void CrowdBehaviourClimb::Stop() {
  if (!agent) return;
  Engine::Destroy(agent.Get());
  Engine::Destroy(this);
}

ENGINE_REGISTER_TYPE(CrowdBehaviourClimb, "CrowdBehaviourClimb") {
  Engine::RegisterEnumNames<CrowdBehaviourClimb::e_climberState>({{"waiting", 0},
                                                                  {"movingToCarpet", 1},
                                                                  {"climbing", 2},
                                                                  {"finishedClimbing", 3},
                                                                  {"finishedBehaviour", 4},
                                                                  {"end", 5}});
  Engine::RegisterEnumNames<CrowdBehaviourClimb::e_side>({{"right", 0}, {"left", 1}});
  // State, side and direction are not registered, since Start sets them. The speed is 0 unless it
  // is set, and such a fan never walks.
  t.Base<ICrowdBehaviour>()
      .Field("speedToCarpet", &CrowdBehaviourClimb::speedToCarpet)
      .Field("detectionRadius", &CrowdBehaviourClimb::detectionRadius)
      .Field("redCarpet", &CrowdBehaviourClimb::redCarpet);
}
