/*
 * Carries an animated bone's local position and rotation, not its scale, over to its twin on each
 * update. StartLerp stores the twin's present pose as the start of a blend; UpdateBone advances it
 * and then returns to plain copying.
 */
#include "Z_External/KorvaneFramework/character/RagdollBone.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Korvane::Character {

RagdollBone::RagdollBone(Engine::Transform* animationBone, Engine::Transform* targetBone,
                         RiggedBodyPart* attachedRiggedPart)
    : animatedBone(animationBone), targettedBone(targetBone), riggedBodyPart(attachedRiggedPart) {}

void RagdollBone::StartLerp(float timeToLerp) {
  if (!riggedBodyPart || !targettedBone) return;
  lerpTime = timeToLerp;
  lerping = true;
  lerpValue = 0;
  lerpPosStart = targettedBone->localPosition();
  lerpQuatStart = targettedBone->localRotation();
}

void RagdollBone::UpdateBone(float deltaTime) {
  if (!animatedBone || !targettedBone) return;
  if (riggedBodyPart && riggedBodyPart->IsRagdoll()) return;
  if (riggedBodyPart && lerping) {
    // With lerpTime 0.5 and a deltaTime of 0.125 this adds 0.25, so the fourth update reaches the
    // animated pose. A time of zero or less gets there in one.
    lerpValue += lerpTime > 0 ? deltaTime / lerpTime : 1.0f;
    const float t = std::min(lerpValue, 1.0f);
    targettedBone->SetLocalPosition(glm::mix(lerpPosStart, animatedBone->localPosition(), t));
    targettedBone->SetLocalRotation(
        Engine::Mathf::Lerp(lerpQuatStart, animatedBone->localRotation(), t));
    if (lerpValue >= 1) lerping = false;
    return;
  }
  targettedBone->SetLocalPosition(animatedBone->localPosition());
  targettedBone->SetLocalRotation(animatedBone->localRotation());
}

}  // namespace Korvane::Character
