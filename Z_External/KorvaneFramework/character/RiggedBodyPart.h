// One bone of a rigged character that carries a rigid body: kinematic while
// the character animates, dynamic while it is limp; reports its collisions.
// A part whose rigid body is switched off is dormant: at its start-up it
// packs that body and its switched-off colliders and joint away, so they cost
// the physics and the frame nothing, and it unpacks them the first time it
// goes limp (crowds of fans that rarely fall need no limbs in the simulation).
#pragma once

#include <string>
#include <utility>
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
  // Its physics is switched off or packed away, waiting for the first fall.
  bool IsDormant() const;
  // Gives a dormant part its physics where the bone stands now (kinematic
  // unless limp), with the parts its joint hangs from.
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
  void PackDormantPhysics();

  // A physics component packed away: its registered type and its settings as
  // the scene files write them; references to other components are kept as
  // their object and type, since those may be packed and remade as well.
  struct PackedComponent {
    std::string type;
    std::string settings;
    std::vector<std::pair<int, std::pair<Engine::Ref<Engine::SceneObject>, std::string>>> refs;
  };
  std::vector<PackedComponent> packed_;
  std::vector<Engine::Ref<Engine::Component>> packedOriginals_;  // until the frame ends
  Engine::Ref<Engine::Rigidbody> cachedRigidBody_;
};

}  // namespace Korvane::Character
