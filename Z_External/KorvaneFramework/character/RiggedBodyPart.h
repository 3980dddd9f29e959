// One bone of a rigged character that carries a rigid body: kinematic while
// the character animates, dynamic while it is limp; reports its collisions.
// A part whose rigid body is switched off is dormant: it costs the physics
// nothing until it first goes limp, when its body, colliders and joint join
// the simulation (crowds of fans that rarely fall need no limbs in it).
#pragma once

#include <vector>

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {
class Animator;
struct Collision;
}  // namespace Engine

namespace Korvane::Character {

class RiggedBodyPart : public Engine::Component {
 public:
  // Values of the platform's humanoid mask parts.
  enum EMaskPart {
    eBody = 1,
    eHead = 2,
    eLeftLeg = 3,
    eRightLeg = 4,
    eLeftArm = 5,
    eRightArm = 6,
    eNone = 13
  };

  using CollisionEvent = Korvane::CallbackList<RiggedBodyPart*, const Engine::Collision&>;
  CollisionEvent OnCollide;

  std::vector<Engine::Ref<RiggedBodyPart>> childrenBodyParts;
  int humanBodyBone = 55;
  bool isRagdoll = false;

  const std::vector<Engine::Ref<RiggedBodyPart>>& ChildrenParts() const {
    return childrenBodyParts;
  }
  int BodyBone() const { return humanBodyBone; }
  bool IsRagdoll() const { return isRagdoll; }
  Engine::Rigidbody* rigidbody() const { return cachedRigidBody_.Get(); }
  // Its physics is still switched off, waiting for the first fall.
  bool IsDormant() const;
  // Switches the physics of a dormant part on where the bone stands now
  // (kinematic unless limp), with the parts its joint hangs from.
  void WakePhysics();

  void RagdollAddForce(Engine::Vec3 force, Engine::Vec3 location, Engine::ForceMode forceMode);
  void RagdollAddForce(Engine::Vec3 force, Engine::ForceMode forceMode);
  Engine::Vec3 GetCurrentVelocity() const;
  void SetupBonePart(Engine::Animator* animator, bool ragdollBones);
  bool CorrespondToMaskBodyPart() const { return GetMaskPart() != eNone; }
  void SetIsRagdoll(bool ragdoll, bool applyToChildren);
  EMaskPart GetMaskPart() const;

  void Start() override;
  void OnCollisionEnter(const Engine::Collision& collision) override;

 private:
  int RetrieveHumanBoneType(Engine::Animator* animator, bool ragdollBones) const;
  Engine::Ref<Engine::Rigidbody> cachedRigidBody_;
};

}  // namespace Korvane::Character
