// One of the bodyguard's arm blockers: a box collider and a navigation-mesh
// obstacle that grow and shrink together, with the skeleton's hand bone
// pinned to the blocker's hand end so the visible arm stretches with it.
// A plain object owned by the bodyguard's list, not a component.
#pragma once

#include "engine/core/Ref.h"

namespace Engine {
class BoxCollider;
class NavMeshObstacle;
class SceneObject;
class Transform;
}  // namespace Engine

class ArmCollider {
 public:
  // Takes the box collider and the obstacle of obj, and obj's first child as
  // the hand end. Missing parts are reported and left out of every step.
  ArmCollider(Engine::SceneObject* obj, Engine::Transform* bone, bool isLeft, float moveDivider);

  Engine::Ref<Engine::BoxCollider> collider;
  Engine::Ref<Engine::NavMeshObstacle> navMeshCollider;
  Engine::Ref<Engine::Transform> handCollider;
  bool isLeftArm = false;
  Engine::Ref<Engine::Transform> handBone;
  float stretchValue = 0;
  float armMoveDivider = 2.8f;

  // Positive values lengthen the arm, negative ones shorten it.
  void Stretch(float stretch);
  // Back to the authored length.
  void Reset();
  Engine::Transform* GetHandTransform() const;
  float StretchValue() const { return stretchValue; }
  // Run after the animation: the bone keeps its height, takes the hand end's x and z.
  void PinHand();

 private:
  Engine::Ref<Engine::Transform> blocker;
};
