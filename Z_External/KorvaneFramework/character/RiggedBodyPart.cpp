#include "Z_External/KorvaneFramework/character/RiggedBodyPart.h"

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Serialize.h"

namespace Korvane::Character {

void RiggedBodyPart::Start() {
  childrenBodyParts.clear();
  for (RiggedBodyPart* p : GetComponentsInChildren<RiggedBodyPart>(true))
    if (p != this) childrenBodyParts.emplace_back(p);
  cachedRigidBody_ = GetComponent<Engine::Rigidbody>();
  if (!cachedRigidBody_) {
    Log::LogMsg(Log::eError, "RiggedBodyPart",
                "Unable to find a RigidBody attached to the rigged body part " + objectName(),
                sceneObject());
    return;
  }
  cachedRigidBody_->isKinematic = true;
}

void RiggedBodyPart::OnCollisionEnter(const Engine::Collision& collision) {
  if (!OnCollide.Empty()) OnCollide.Invoke(this, collision);
}

void RiggedBodyPart::RagdollAddForce(Engine::Vec3 force, Engine::Vec3 location,
                                     Engine::ForceMode mode) {
  if (isRagdoll && cachedRigidBody_) cachedRigidBody_->AddForceAtPosition(force, location, mode);
}

void RiggedBodyPart::RagdollAddForce(Engine::Vec3 force, Engine::ForceMode mode) {
  if (isRagdoll && cachedRigidBody_) cachedRigidBody_->AddForce(force, mode);
}

Engine::Vec3 RiggedBodyPart::GetCurrentVelocity() const {
  return isRagdoll && cachedRigidBody_ ? cachedRigidBody_->velocity() : Engine::Vec3(0);
}

bool RiggedBodyPart::IsDormant() const {
  return cachedRigidBody_ && !cachedRigidBody_->IsEnabled();
}

void RiggedBodyPart::WakePhysics() {
  if (!IsDormant()) return;
  Engine::Rigidbody* body = cachedRigidBody_.Get();
  body->isKinematic = !isRagdoll;
  body->SetEnabled(true);
  // Switched off with the body: enabled alone they would have joined an
  // ancestor's body or the static scenery.
  for (Engine::Collider* c : GetComponents<Engine::Collider>())
    if (!c->IsEnabled()) c->SetEnabled(true);
  for (Engine::CharacterJoint* j : GetComponents<Engine::CharacterJoint>()) {
    // A limb cannot hang from a body that is not simulated.
    if (Engine::Rigidbody* other = j->connectedBody.Get())
      if (auto* holder = other->GetComponent<RiggedBodyPart>(); holder && holder != this)
        holder->WakePhysics();
    if (!j->IsEnabled()) j->SetEnabled(true);
  }
}

void RiggedBodyPart::SetIsRagdoll(bool ragdoll, bool applyToChildren) {
  isRagdoll = ragdoll;
  if (ragdoll) WakePhysics();
  if (cachedRigidBody_) cachedRigidBody_->isKinematic = !ragdoll;
  if (applyToChildren)
    for (auto& child : childrenBodyParts)
      if (child) child->SetIsRagdoll(ragdoll, false);
}

void RiggedBodyPart::SetupBonePart(Engine::Animator* animator, bool ragdollBones) {
  if (animator) humanBodyBone = RetrieveHumanBoneType(animator, ragdollBones);
}

int RiggedBodyPart::RetrieveHumanBoneType(Engine::Animator* animator, bool ragdollBones) const {
  for (int i = 0; i < Engine::kHumanBoneCount; ++i) {
    Engine::Transform* bone = animator->GetBoneTransform(static_cast<Engine::HumanBodyBones>(i));
    if (!bone) continue;
    if (bone == transform() || (ragdollBones && bone->sceneObject()->name == objectName()))
      return i;
  }
  return 55;
}

RiggedBodyPart::EMaskPart RiggedBodyPart::GetMaskPart() const {
  switch (humanBodyBone) {
    case 0:
    case 8: return eBody;
    case 1: return eLeftLeg;
    case 2: return eRightLeg;
    case 10: return eHead;
    case 13: return eLeftArm;
    case 14: return eRightArm;
    default: return eNone;
  }
}

ENGINE_REGISTER_TYPE(RiggedBodyPart, "RiggedBodyPart") {
  t.Field("humanBodyBone", &RiggedBodyPart::humanBodyBone)
      .Field("isRagdoll", &RiggedBodyPart::isRagdoll);
}

}  // namespace Korvane::Character
