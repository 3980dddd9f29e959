// A skinned humanoid whose limbs can go limp: animated (animator on, body
// parts kinematic) or ragdoll (animator off, parts under physics), with a
// blend back from the ragdoll pose to the animated one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/character/RiggedBodyPart.h"
#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "engine/core/MathTypes.h"

namespace Engine {
class Animator;
class SkinnedMeshRenderer;
}  // namespace Engine

namespace Korvane::Character {

class RiggedCharacter : public Engine::Component {
 public:
  using CharacterCollisionEvent = Korvane::CallbackList<RiggedCharacter*, RiggedBodyPart*>;
  CharacterCollisionEvent OnPartCollide;

  std::vector<Engine::Ref<Engine::Rigidbody>> ignoreRigidbodyAsCharacterPart;
  std::vector<Engine::Ref<RiggedBodyPart>> characterBodyParts;
  Engine::Ref<Engine::Animator> characterAnimator;
  bool reconstructBonesWhenLerpToAnim = true;

  const std::vector<Engine::Ref<RiggedBodyPart>>& BodyParts() const { return characterBodyParts; }
  int GetChildrenCount() const { return static_cast<int>(characterBodyParts.size()); }
  Engine::Animator* Animator() const { return characterAnimator.Get(); }
  bool IsRagdoll() const { return isRagdoll; }

  RiggedBodyPart* GetBodyPart(const std::string& id) const;
  RiggedBodyPart* GetBodyPart(Engine::HumanBodyBones humanBone) const;
  void SetRagdoll(bool enable);
  void ExitRagdollWithLerp(float lerpTime);
  void DrawDebugBones(Engine::Color /*color*/, float /*duration*/, bool /*depthTest*/) {}
  virtual void DisplayDebugBones() {}

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 protected:
  virtual void OnStart() {}
  virtual void OnSetup() {}
  virtual void OnCharacterPartCollide(RiggedBodyPart* /*part*/,
                                      const Engine::Collision& /*collision*/) {}
  virtual void SetupCharacter();
  virtual void StartLateUpdateRoutine(Engine::Routine routine);
  // The start-up and after-update steps; subclasses extend them.
  virtual void CharacterStart();
  virtual void CharacterLateUpdate();

  Engine::SkinnedMeshRenderer* SkinnedMesh();
  void SetupBoneIdentification();
  void SetupAnimator();
  void RegisterCollisions();

  bool isRagdoll = false;
  bool activeSkeletonIsRagdoll = false;

 private:
  Engine::Routine LerpBonesToAnimation(float lerpDuration);
  void PartCollided(RiggedBodyPart* part, const Engine::Collision& collision);

  std::unique_ptr<Engine::Routine> lateUpdateRoutine_;
  Engine::Ref<Engine::SkinnedMeshRenderer> cachedSkinnedMeshRenderer_;
  std::vector<Engine::Vec3> bonesLocalPositions_;
  std::vector<Engine::Ref<RiggedBodyPart>> subscribed_;
};

}  // namespace Korvane::Character
