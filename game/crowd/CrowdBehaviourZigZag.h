// A fan that runs diagonally along the carpet towards the approaching star,
// from one barrier to the other, turning whenever a barrier is right beside
// it, until the star is near; then it becomes a plain chaser.
#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "game/crowd/ICrowdBehaviour.h"

namespace Engine {
class NavMeshAgent;
}
class CrowdCharacterController;
class CrowdBehaviourDefault;

class CrowdBehaviourZigZag : public ICrowdBehaviour {
 public:
  // Length of the sideways probe that turns the runner.
  static constexpr float kSideProbeLength = 1.5f;

  float starDetectionRadius = 0;
  // Sideways slope of the run (0 to 3); its sign flips at every turn.
  float deviation = 0;
  Engine::Ref<Engine::NavMeshAgent> agent;
  Engine::Ref<CrowdCharacterController> crowdCharacterController;
  Engine::Ref<CrowdBehaviourDefault> behaviourStraightToTarget;
  Engine::Vec3 destination{0};
  bool isMoving = true;

  void Move() override;
  void Stop() override;
  void Start() override;
  // Runs whether or not the level has started or the fan is active.
  void Update() override;

  void ChangeDirection();
  // Just short of the barrier ahead on the diagonal, on the navigation mesh;
  // the world origin when there is none.
  Engine::Vec3 GetDestination() const;

 private:
  bool ProbeSideways() const;
  void HandOver();
};
