/*
 * Gathers the body parts from the rigid bodies below the character, listens to their collisions
 * and switches them between animation and physics together. Start prepares the parts and the rest
 * positions of the bones; LateUpdate then steps a single stored routine, which is how the blend
 * out of a ragdoll spreads over frames. SetRagdoll is the common switch: the blend calls it to
 * return control to the animator, and stops if it finds the character limp again.
 */
#include "Z_External/KorvaneFramework/character/RiggedCharacter.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Character {

void RiggedCharacter::Start() { CharacterStart(); }
void RiggedCharacter::LateUpdate() { CharacterLateUpdate(); }

// The order matters: OnSetup lets a subclass set flags that bone identification reads, the parts
// must exist before their collisions are subscribed to, and OnStart sees a finished character.
void RiggedCharacter::CharacterStart() {
  OnSetup();
  SetupCharacter();
  RegisterCollisions();
  OnStart();
}

void RiggedCharacter::SetupAnimator() {
  if (characterAnimator) return;
  const auto animators = GetComponentsInChildren<Engine::Animator>(true);
  // Accepted only when there is no doubt: with none or with two the field stays empty and has to
  // be assigned beforehand.
  if (animators.size() == 1) characterAnimator = animators.front();
}

void RiggedCharacter::SetupCharacter() {
  SetupAnimator();
  characterBodyParts.clear();
  for (Engine::Rigidbody* body : GetComponentsInChildren<Engine::Rigidbody>(false)) {
    const bool ignored =
        std::any_of(ignoreRigidbodyAsCharacterPart.begin(), ignoreRigidbodyAsCharacterPart.end(),
                    [&](const auto& r) { return r.Get() == body; });
    if (ignored) continue;
    auto* part = body->GetComponent<RiggedBodyPart>();
    // A body without a part is given one, so each body that is not ignored ends up in the list.
    if (!part) part = body->sceneObject()->AddComponent<RiggedBodyPart>();
    characterBodyParts.emplace_back(part);
  }
  SetupBoneIdentification();
  // Stored by mesh index for the blend to restore later. An empty bone adds a zero vector, so the
  // following indexes still line up.
  if (reconstructBonesWhenLerpToAnim) {
    bonesLocalPositions_.clear();
    if (Engine::SkinnedMeshRenderer* mesh = SkinnedMesh())
      for (const auto& bone : mesh->bones)
        bonesLocalPositions_.push_back(bone ? bone->localPosition() : Engine::Vec3(0));
  }
}

void RiggedCharacter::SetupBoneIdentification() {
  if (!characterAnimator || !characterAnimator->isHuman()) return;
  for (auto& part : characterBodyParts)
    if (part) part->SetupBonePart(characterAnimator.Get(), activeSkeletonIsRagdoll);
}

void RiggedCharacter::RegisterCollisions() {
  if (characterBodyParts.empty()) SetupCharacter();
  const auto callback = Korvane::Callback<RiggedBodyPart*, const Engine::Collision&>::Bind(
      this, &RiggedCharacter::PartCollided);
  for (auto& part : characterBodyParts)
    if (part) {
      part->OnCollide.Add(callback);
      // Kept apart from characterBodyParts, which is public and can be rebuilt, so OnDestroy can
      // unsubscribe from exactly the parts used here.
      subscribed_.push_back(part);
    }
}

void RiggedCharacter::OnDestroy() {
  // Parts outliving the character (moved elsewhere) must not call it.
  const auto callback = Korvane::Callback<RiggedBodyPart*, const Engine::Collision&>::Bind(
      this, &RiggedCharacter::PartCollided);
  for (auto& part : subscribed_)
    if (part) part->OnCollide.Remove(callback);
  subscribed_.clear();
}

void RiggedCharacter::PartCollided(RiggedBodyPart* part, const Engine::Collision& collision) {
  // Outside listeners run before the subclass hook and learn which part was hit; only the hook
  // receives the collision itself.
  if (!OnPartCollide.Empty()) OnPartCollide.Invoke(this, part);
  OnCharacterPartCollide(part, collision);
}

Engine::SkinnedMeshRenderer* RiggedCharacter::SkinnedMesh() {
  // Searched again on each call until a mesh is found.
  if (!cachedSkinnedMeshRenderer_)
    cachedSkinnedMeshRenderer_ = GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
  return cachedSkinnedMeshRenderer_.Get();
}

RiggedBodyPart* RiggedCharacter::GetBodyPart(const std::string& id) const {
  for (const auto& p : characterBodyParts)
    if (p && p->objectName() == id) return p.Get();
  return nullptr;
}

RiggedBodyPart* RiggedCharacter::GetBodyPart(Engine::HumanBodyBones humanBone) const {
  for (const auto& p : characterBodyParts)
    if (p && p->humanBodyBone == static_cast<int>(humanBone)) return p.Get();
  return nullptr;
}

void RiggedCharacter::SetRagdoll(bool enable) {
  isRagdoll = enable;
  // The animator is off while limp, or it would keep writing a pose over the simulated one.
  if (characterAnimator) characterAnimator->SetEnabled(!enable);
  // The list already covers the parts, so none needs to pass the change to its children.
  for (auto& p : characterBodyParts)
    if (p) p->SetIsRagdoll(enable, false);
}

void RiggedCharacter::ExitRagdollWithLerp(float lerpTime) {
  // Applies to a fully limp character; limbs made limp one by one do not set this flag.
  if (!isRagdoll || !characterAnimator) return;
  StartLateUpdateRoutine(LerpBonesToAnimation(lerpTime));
}

void RiggedCharacter::StartLateUpdateRoutine(Engine::Routine routine) {
  // There is one slot, so a new routine replaces the one in progress.
  lateUpdateRoutine_ = std::make_unique<Engine::Routine>(std::move(routine));
}

void RiggedCharacter::CharacterLateUpdate() {
  if (lateUpdateRoutine_ && !lateUpdateRoutine_->Step()) lateUpdateRoutine_.reset();
}

Engine::Routine RiggedCharacter::LerpBonesToAnimation(float lerpDuration) {
  Engine::SkinnedMeshRenderer* mesh = SkinnedMesh();
  std::vector<Engine::Ref<Engine::Transform>> bones;
  if (mesh) bones = mesh->bones;
  // Simulation can pull bones away from their parents. Putting the rest positions back first makes
  // the blend start from the limp rotations with the proper bone lengths.
  if (reconstructBonesWhenLerpToAnim)
    for (std::size_t i = 0; i < bones.size() && i < bonesLocalPositions_.size(); ++i)
      if (bones[i]) bones[i]->SetLocalPosition(bonesLocalPositions_[i]);
  // Captured before the ragdoll is switched off, since the animator overwrites these poses once it
  // runs. Empty bones get placeholders to keep the indexes equal.
  std::vector<Engine::Vec3> startPos;
  std::vector<Engine::Quat> startRot;
  for (const auto& b : bones) {
    startPos.push_back(b ? b->localPosition() : Engine::Vec3(0));
    startRot.push_back(b ? b->localRotation() : Engine::Quat(1, 0, 0, 0));
  }
  SetRagdoll(false);
  // Waits one step so that the animator, just enabled, can write a pose to blend towards.
  co_yield nullptr;
  float lerp = 0;
  bool first = true;
  while (true) {
    // The end is noticed one step after the full pose was applied. An animator that was disabled
    // during the blend is enabled again here.
    if (!first && lerp >= 1) {
      if (!isRagdoll && characterAnimator && !characterAnimator->IsEnabled())
        characterAnimator->SetEnabled(true);
      co_return;
    }
    first = false;
    if (isRagdoll) co_return;  // limp again: the blend has no meaning any more
    // With a duration of 0.5 and a deltaTime of 0.125 the weight goes 0.25, 0.5, 0.75, 1. A
    // duration of zero or less gives the full pose at once.
    lerp += lerpDuration > 0 ? Engine::Time::deltaTime / lerpDuration : 1.0f;
    const float t = std::min(lerp, 1.0f);
    // Runs after the animation was applied: the bones hold this frame's pose.
    for (std::size_t i = 0; i < bones.size(); ++i) {
      if (!bones[i]) continue;
      bones[i]->SetLocalPosition(glm::mix(startPos[i], bones[i]->localPosition(), t));
      bones[i]->SetLocalRotation(Engine::Mathf::Lerp(startRot[i], bones[i]->localRotation(), t));
    }
    co_yield nullptr;
  }
}

ENGINE_REGISTER_TYPE(RiggedCharacter, "RiggedCharacter") {
  // characterBodyParts is not registered, because SetupCharacter clears and refills it at
  // start-up.
  t.Field("ignoreRigidbodyAsCharacterPart", &RiggedCharacter::ignoreRigidbodyAsCharacterPart)
      .Field("characterAnimator", &RiggedCharacter::characterAnimator)
      .Field("reconstructBonesWhenLerpToAnim", &RiggedCharacter::reconstructBonesWhenLerpToAnim);
}

}  // namespace Korvane::Character
