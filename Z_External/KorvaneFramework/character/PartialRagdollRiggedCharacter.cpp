/*
 * Duplicates the animated bone hierarchy before the base start-up runs, strips the physics from
 * the source and points the skinned meshes at the duplicate. After that one engine callback,
 * picked by boneAnimUpdateTime, runs the followers that carry the animated pose over bone by bone.
 * The partial ragdoll calls resolve a bone or a name to a body part and flip its limp flag, which
 * its follower reads at the next update. ragdollSkeleton_ owns the followers; the optional map
 * points into it.
 */
#include "Z_External/KorvaneFramework/character/PartialRagdollRiggedCharacter.h"

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/utils/SceneObjectHelper.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Character {
using Korvane::Helper::SceneObjectHelper;

// The copy has to exist first: the base start-up collects body parts from the rigid bodies it
// finds, and those must be the copy's, not the ones stripped from the animated bones.
void PartialRagdollRiggedCharacter::CharacterStart() {
  GenerateRagdollSkeleton();
  RiggedCharacter::CharacterStart();
}

void PartialRagdollRiggedCharacter::GenerateRagdollSkeleton() {
  // Looked up here because this runs ahead of the base set-up, and the animator's transform
  // becomes the copy's parent. If it or the root is missing, the base start-up still runs, on the
  // one skeleton there is.
  SetupAnimator();
  if (!characterAnimator || !animatedRootTransform) {
    Log::LogMsg(Log::eError, "PartialRagdollRiggedCharacter",
                "Unable to setup the partial humanoid (missing root bone)", sceneObject());
    return;
  }
  // Cloned while the source still has its joints and bodies; stripping first would leave a copy
  // without physics.
  Engine::SceneObject* copy = Engine::Instantiate(animatedRootTransform->sceneObject(),
                                                  characterAnimator->transform(), true);
  if (!copy) return;
  copy->transform()->SetLocalPosition(animatedRootTransform->localPosition());
  copy->transform()->SetLocalRotation(animatedRootTransform->localRotation());
  copy->transform()->SetLocalScale(animatedRootTransform->localScale());
  ragdollRootTransform_ = copy->transform();
  SceneObjectHelper::RemoveAllComponentsInHierarchyWithPriorityOrder(
      animatedRootTransform->sceneObject(),
      {Korvane::Helper::ComponentType::Of<Engine::CharacterJoint>(),
       Korvane::Helper::ComponentType::Of<Engine::Rigidbody>()},
      true);
  copy->name = "Ragdoll_" + animatedRootTransform->sceneObject()->name;
  // The root's follower has no body part, so it cannot go limp or blend by itself; it pauses when
  // the whole character is limp.
  if (rootLocalUpdate)
    ragdollSkeleton_.push_back(
        std::make_unique<RagdollBone>(animatedRootTransform.Get(), copy->transform(), nullptr));
  // Made before the loop below, which fills the map only if it exists.
  if (cacheRagdollSkeletons)
    cachedRagdollBones_ = std::make_unique<std::map<const RiggedBodyPart*, RagdollBone*>>();

  Engine::SkinnedMeshRenderer* mesh = SkinnedMesh();
  if (!mesh) return;
  std::vector<Engine::Ref<Engine::Transform>> copyBones;
  for (const auto& bone : mesh->bones) {
    Engine::SceneObject* twin =
        bone ? (bone->sceneObject()->name == copy->name
                    ? nullptr
                    : SceneObjectHelper::FindSceneObjectByName(copy, bone->sceneObject()->name))
             : nullptr;
    // The copied root carries its new name; its namesake is the copy itself.
    if (bone && bone.Get() == animatedRootTransform.Get()) twin = copy;
    // A missing twin still takes its slot, so later bones keep their index in the mesh: bones A,
    // null, C become A', null, C'.
    copyBones.emplace_back(twin ? twin->transform() : nullptr);
    if (!twin) continue;
    RiggedBodyPart* part = twin->GetComponent<RiggedBodyPart>();
    // The twin is already in the mesh's list; it just gets no follower, so it keeps its copied
    // local pose and moves with its parent.
    if (copyOnlyBodyParts && !part) continue;
    auto follower = std::make_unique<RagdollBone>(bone.Get(), twin->transform(), part);
    if (cachedRagdollBones_ && part) (*cachedRagdollBones_)[part] = follower.get();
    ragdollSkeleton_.push_back(std::move(follower));
  }
  // Each mesh receives the list built from a single one, so the meshes are expected to share its
  // bone order.
  for (Engine::SkinnedMeshRenderer* m : GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
    m->SetBones(copyBones);
}

void PartialRagdollRiggedCharacter::UpdateRagdollBones(float deltaTime) {
  // Physics owns the whole copy now; a follower writing to it would pull bones back to the
  // animation.
  if (isRagdoll) return;
  for (auto& follower : ragdollSkeleton_) follower->UpdateBone(deltaTime);
}

void PartialRagdollRiggedCharacter::Update() {
  if (boneAnimUpdateTime == eUpdate) UpdateRagdollBones(Engine::Time::deltaTime);
}

void PartialRagdollRiggedCharacter::FixedUpdate() {
  if (boneAnimUpdateTime == eFixedUpdate) UpdateRagdollBones(Engine::Time::fixedDeltaTime);
}

void PartialRagdollRiggedCharacter::CharacterLateUpdate() {
  // The followers go first: the base step may be running the blend out of a full ragdoll, which
  // takes the bones' current local pose as this frame's animation.
  if (boneAnimUpdateTime == eLateUpdate) UpdateRagdollBones(Engine::Time::deltaTime);
  RiggedCharacter::CharacterLateUpdate();
}

// Gives null for a part without a follower. Pass a real part: in the scan, null would match the
// root's follower, which has none, so the callers rule null out first.
RagdollBone* PartialRagdollRiggedCharacter::FollowerOf(const RiggedBodyPart* part) const {
  if (cachedRagdollBones_) {
    auto it = cachedRagdollBones_->find(part);
    return it == cachedRagdollBones_->end() ? nullptr : it->second;
  }
  for (const auto& f : ragdollSkeleton_)
    if (f->BodyPart() == part) return f.get();
  return nullptr;
}

bool PartialRagdollRiggedCharacter::Humanoid() const {
  return characterAnimator && characterAnimator->isHuman();
}

void PartialRagdollRiggedCharacter::SetPartialRagdoll(RiggedBodyPart* bodyPart, bool enabled,
                                                      bool overrideChildren) {
  // Going limp spreads to the child parts whatever overrideChildren says; going stiff does so only
  // on request. With enabled and overrideChildren both false, limp children stay limp.
  if (bodyPart) bodyPart->SetIsRagdoll(enabled, enabled || overrideChildren);
}
void PartialRagdollRiggedCharacter::SetPartialRagdoll(Engine::HumanBodyBones bone, bool enabled,
                                                      bool overrideChildren) {
  // On a rig that is not human the parts get no bone index from the animator, so a lookup by bone
  // is not tried.
  if (Humanoid()) SetPartialRagdoll(GetBodyPart(bone), enabled, overrideChildren);
}
void PartialRagdollRiggedCharacter::SetPartialRagdoll(const std::string& name, bool enabled,
                                                      bool overrideChildren) {
  // An unknown name gives a null part, which the overload above ignores.
  SetPartialRagdoll(GetBodyPart(name), enabled, overrideChildren);
}

void PartialRagdollRiggedCharacter::StopPartialRagdollWithLerpAnim(RiggedBodyPart* bodyPart,
                                                                   bool overrideChildren,
                                                                   float lerpTime) {
  if (!bodyPart) return;
  // The limp flag is cleared before the blend starts, because a follower skips its bone as long as
  // the part is limp.
  bodyPart->SetIsRagdoll(false, overrideChildren);
  if (RagdollBone* f = FollowerOf(bodyPart)) f->StartLerp(lerpTime);
  if (!overrideChildren) return;
  // The children blend alongside the part, each from its own current pose; those without a
  // follower are passed over.
  for (const auto& child : bodyPart->ChildrenParts())
    if (RagdollBone* f = child ? FollowerOf(child.Get()) : nullptr) f->StartLerp(lerpTime);
}
void PartialRagdollRiggedCharacter::StopPartialRagdollWithLerpAnim(Engine::HumanBodyBones bone,
                                                                   bool overrideChildren,
                                                                   float lerpTime) {
  if (Humanoid()) StopPartialRagdollWithLerpAnim(GetBodyPart(bone), overrideChildren, lerpTime);
}
void PartialRagdollRiggedCharacter::StopPartialRagdollWithLerpAnim(const std::string& name,
                                                                   bool overrideChildren,
                                                                   float lerpTime) {
  StopPartialRagdollWithLerpAnim(GetBodyPart(name), overrideChildren, lerpTime);
}

ENGINE_REGISTER_TYPE(PartialRagdollRiggedCharacter, "PartialRagdollRiggedCharacter") {
  Engine::RegisterEnumNames<PartialRagdollRiggedCharacter::EUpdateTime>(
      {{"eUpdate", 0}, {"eFixedUpdate", 1}, {"eLateUpdate", 2}});
  t.Base<RiggedCharacter>()
      .Field("animatedRootTransform", &PartialRagdollRiggedCharacter::animatedRootTransform)
      .Field("copyOnlyBodyParts", &PartialRagdollRiggedCharacter::copyOnlyBodyParts)
      .Field("cacheRagdollSkeletons", &PartialRagdollRiggedCharacter::cacheRagdollSkeletons)
      .Field("rootLocalUpdate", &PartialRagdollRiggedCharacter::rootLocalUpdate)
      .Field("boneAnimUpdateTime", &PartialRagdollRiggedCharacter::boneAnimUpdateTime);
}

}  // namespace Korvane::Character
