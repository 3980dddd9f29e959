// A fan beside the carpet that walks up to the barrier, climbs over it with
// an animation (moved by the animation's root motion), walks on until it is
// clear of the barriers, then becomes a plain chaser.
#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "game/crowd/ICrowdBehaviour.h"

namespace Engine {
class NavMeshAgent;
class Rigidbody;
class Transform;
}  // namespace Engine
class BodyGuardController;
class CrowdCharacterController;
class CrowdBehaviourDefault;

class CrowdBehaviourClimb : public ICrowdBehaviour {
 public:
  enum e_climberState {
    waiting = 0,
    movingToCarpet = 1,
    climbing = 2,
    finishedClimbing = 3,
    finishedBehaviour = 4,
    end = 5
  };
  enum e_side { right = 0, left = 1 };

  // Distance to a climbable face at which the climb starts.
  static constexpr float kClimbReach = 0.4f;
  // The fan's collider comes back on when the bodyguard is this close.
  static constexpr float kBodyguardContact = 1.3f;

  float speedToCarpet = 0;
  Engine::Ref<BodyGuardController> bodyGuardController;
  Engine::Ref<CrowdCharacterController> crowdCharacterController;
  Engine::Ref<CrowdBehaviourDefault> behaviourDefault;
  Engine::Ref<Engine::Rigidbody> rb;
  Engine::Ref<Engine::NavMeshAgent> agent;
  e_side side = right;
  e_climberState state = waiting;
  Engine::Vec3 startDirection{0};  // world direction towards the carpet
  float detectionRadius = 0;
  Engine::Ref<Engine::Transform> redCarpet;  // a point on the carpet

  void Move() override;
  void Stop() override;
  void Start() override;
  // Runs the states whether or not the fan is active.
  void Update() override;

 private:
  void SetColliderEnabled(bool enabled);
  // Through the rigid body when physics moves it; a kinematic body follows its transform.
  void MoveBy(Engine::Vec3 delta);
};
