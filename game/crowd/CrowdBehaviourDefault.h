// The plain chase: the fan walks on the navigation mesh to a point a little
// ahead of the star, re-aiming whenever she has moved away from that point.
#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "game/crowd/ICrowdBehaviour.h"

namespace Engine {
class Animator;
class NavMeshAgent;
class Transform;
}  // namespace Engine

class CrowdBehaviourDefault : public ICrowdBehaviour {
 public:
  // How far ahead of the star, along her forward direction, the fan aims.
  float starMovementDistanceEstimate = 0;
  Engine::Ref<Engine::NavMeshAgent> agent;
  Engine::Vec3 currentDestination{0};  // the last destination sent to the agent
  Engine::Ref<Engine::Transform> followTarget;
  Engine::Ref<Engine::Animator> animator;

  void Move() override;
  void Stop() override;
  void Start() override;

 private:
  void TakeFromController();
};
