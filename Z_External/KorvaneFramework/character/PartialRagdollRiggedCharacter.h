// A rigged character whose single limbs can go limp while the rest keeps
// animating. It keeps two skeletons: the animated one (transforms only) and a
// copy with all the physics, which the skinned meshes show.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Z_External/KorvaneFramework/character/RagdollBone.h"
#include "Z_External/KorvaneFramework/character/RiggedCharacter.h"

namespace Korvane::Character {

// Adds the second skeleton and per-limb control to the base class, which still handles the fully
// limp state. Its own start-up and late-update steps wrap those of the base.
class PartialRagdollRiggedCharacter : public RiggedCharacter {
 public:
  enum EUpdateTime { eUpdate = 0, eFixedUpdate = 1, eLateUpdate = 2 };

  // Must be set before start-up; without it no copy is built.
  Engine::Ref<Engine::Transform> animatedRootTransform;
  // When true, bones without a RiggedBodyPart get no follower.
  bool copyOnlyBodyParts = true;
  // Trades a map for a scan of the followers on each lookup.
  bool cacheRagdollSkeletons = false;
  bool rootLocalUpdate = true;
  EUpdateTime boneAnimUpdateTime = eLateUpdate;

  Engine::Transform* ragdollRootTransform() const { return ragdollRootTransform_.Get(); }
  const std::vector<std::unique_ptr<RagdollBone>>& ragdollSkeleton() const {
    return ragdollSkeleton_;
  }

  void SetPartialRagdoll(RiggedBodyPart* bodyPart, bool enabled, bool overrideChildren);
  void SetPartialRagdoll(Engine::HumanBodyBones bone, bool enabled, bool overrideChildren);
  void SetPartialRagdoll(const std::string& name, bool enabled, bool overrideChildren);
  void StopPartialRagdollWithLerpAnim(RiggedBodyPart* bodyPart, bool overrideChildren,
                                      float lerpTime);
  void StopPartialRagdollWithLerpAnim(Engine::HumanBodyBones bone, bool overrideChildren,
                                      float lerpTime);
  void StopPartialRagdollWithLerpAnim(const std::string& name, bool overrideChildren,
                                      float lerpTime);
  void DisplayDebugBones() override {}

  void Update() override;
  void FixedUpdate() override;

 protected:
  // The base calls this before it identifies bones. The animator's bones belong to the other
  // skeleton, so the copy's parts have to be matched by name.
  void OnSetup() override { activeSkeletonIsRagdoll = true; }
  void CharacterStart() override;
  void CharacterLateUpdate() override;

 private:
  void GenerateRagdollSkeleton();
  void UpdateRagdollBones(float deltaTime);
  RagdollBone* FollowerOf(const RiggedBodyPart* part) const;
  bool Humanoid() const;

  Engine::Ref<Engine::Transform> ragdollRootTransform_;
  std::vector<std::unique_ptr<RagdollBone>> ragdollSkeleton_;
  // Holds plain pointers into ragdollSkeleton_. They stay valid as that vector grows, since each
  // follower has its own allocation.
  std::unique_ptr<std::map<const RiggedBodyPart*, RagdollBone*>> cachedRagdollBones_;
};

}  // namespace Korvane::Character
