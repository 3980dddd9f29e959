// A fan that stands still until the star comes within reach, then becomes a
// plain chaser (its default behaviour) for good.
#pragma once

#include "engine/core/Ref.h"
#include "game/crowd/ICrowdBehaviour.h"

namespace Engine {
class NavMeshAgent;
}
class CrowdCharacterController;
class CrowdBehaviourDefault;

class CrowdBehaviourWaiter : public ICrowdBehaviour {
 public:
  float starDetectionRadius = 0;
  Engine::Ref<CrowdCharacterController> crowdCharacterController;
  Engine::Ref<CrowdBehaviourDefault> behaviourStraightToTarget;
  Engine::Ref<Engine::NavMeshAgent> agent;

  void Move() override {}
  void Stop() override;
  void Start() override;
  // Runs whether or not the level has started or the fan is active.
  void Update() override;
};
