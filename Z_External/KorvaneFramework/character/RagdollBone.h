// Ties one bone of an animated skeleton to its twin in the physics copy: the
// twin follows the animation unless its body part is limp, and can blend back.
#pragma once

#include "Z_External/KorvaneFramework/character/RiggedBodyPart.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace Engine {
class Transform;
}

namespace Korvane::Character {

class RagdollBone {
 public:
  RagdollBone(Engine::Transform* animationBone, Engine::Transform* targetBone,
              RiggedBodyPart* attachedRiggedPart);

  RiggedBodyPart* BodyPart() const { return riggedBodyPart.Get(); }
  void StartLerp(float timeToLerp);
  void UpdateBone(float deltaTime);

  Engine::Ref<Engine::Transform> animatedBone;
  Engine::Ref<Engine::Transform> targettedBone;
  Engine::Ref<RiggedBodyPart> riggedBodyPart;
  bool lerping = false;
  float lerpValue = 0;
  float lerpTime = 0;
  Engine::Vec3 lerpPosStart{0};
  Engine::Quat lerpQuatStart{1, 0, 0, 0};
};

}  // namespace Korvane::Character
