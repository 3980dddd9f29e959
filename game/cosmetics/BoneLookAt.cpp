/*
 * Start settles which bone to turn and which body to measure from; LateUpdate then turns the bone
 * each frame. Each result is kept in cachedRotation and is the starting point of the next frame's
 * blend, because the animation may have posed the bone anew in between. Near the target the blend
 * heads for a limited look direction, otherwise for the pose the bone already has.
 */
#include "game/cosmetics/BoneLookAt.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/utils/SceneObjectHelper.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"

namespace {
Engine::Vec3 WorldAxis(BoneLookAt::EAngleOrientation orientation) {
  switch (orientation) {
    case BoneLookAt::eRight: return {1, 0, 0};
    case BoneLookAt::eForward: return {0, 0, 1};
    case BoneLookAt::eUp: break;
  }
  return {0, 1, 0};
}
}  // namespace

void BoneLookAt::Start() {
  if (!boneTarget && !boneFinder.empty()) {
    if (Engine::SceneObject* bone =
            Korvane::Helper::SceneObjectHelper::FindSceneObjectByName(sceneObject(), boneFinder))
      boneTarget = bone->transform();
    // Rigs name their bones in their own case ("Neck"): a humanoid animator
    // knows the bone the name stands for.
    if (!boneTarget)
      if (auto humanBone = Engine::HumanBoneFromName(boneFinder))
        if (auto* animator = GetComponentInChildren<Engine::Animator>(true))
          if (animator->isHuman()) boneTarget = animator->GetBoneTransform(*humanBone);
  }
  if (boneTarget) cachedRotation = boneTarget->rotation();
  // When the bone is this very object, no body is filled in, since its heading would turn with the
  // bone; LateUpdate then idles unless a body was set by hand.
  if (!bodyRefTransform && boneTarget.Get() != transform()) bodyRefTransform = transform();
}

void BoneLookAt::LateUpdate() {
  Engine::Transform* bone = boneTarget.Get();
  Engine::Transform* body = bodyRefTransform.Get();
  Engine::Transform* goal = target.Get();
  if (!bone || !body || !goal) return;
  // Share of the way covered this frame, capped so that a long frame cannot overshoot: speed 0.4
  // at 0.02 s gives 0.08.
  const float factor = std::min(1.0f, rotationSpeed * 10 * Engine::Time::deltaTime);
  const Engine::Vec3 bodyPosition = body->position();
  // Height counts in this distance, though the angle below is measured on the ground plane only.
  if (glm::distance(bodyPosition, goal->position()) < distanceToEnable) {
    Engine::Vec3 f = body->forward();
    f.y = 0;
    Engine::Vec3 d = goal->position() - bodyPosition;
    d.y = 0;
    const Engine::Vec3 up{0, 1, 0};
    // A target 90 degrees to the side with a limit of 60 turns the look direction by 60, on the
    // same side.
    const float a =
        Engine::Mathf::Clamp(Engine::Mathf::SignedAngle(f, d, up), -minMaxAngles, minMaxAngles);
    Engine::Vec3 l = Engine::Mathf::AngleAxis(a, up) * f;
    Engine::Vec3 look{l.x, 0, l.z};
    if (inverseRotation) look = -look;
    const Engine::Quat lookRotation =
        Engine::Mathf::LookRotation(look, WorldAxis(angleOrientation));
    bone->SetRotation(Engine::Mathf::Lerp(cachedRotation, lookRotation, factor));
  } else {
    // The bone still holds this frame's pose here, so blending from the cached rotation eases back
    // to it without a jump.
    bone->SetRotation(Engine::Mathf::Lerp(cachedRotation, bone->rotation(), factor));
  }
  cachedRotation = bone->rotation();
}

ENGINE_REGISTER_TYPE(BoneLookAt, "BoneLookAt") {
  Engine::RegisterEnumNames<BoneLookAt::EAngleOrientation>(
      {{"eUp", 0}, {"eRight", 1}, {"eForward", 2}});
  t.Field("boneFinder", &BoneLookAt::boneFinder)
      .Field("boneTarget", &BoneLookAt::boneTarget)
      .Field("bodyRefTransform", &BoneLookAt::bodyRefTransform)
      .Field("target", &BoneLookAt::target)
      .Field("minMaxAngles", &BoneLookAt::minMaxAngles)
      .Field("distanceToEnable", &BoneLookAt::distanceToEnable)
      .Field("angleOrientation", &BoneLookAt::angleOrientation)
      .Field("rotationSpeed", &BoneLookAt::rotationSpeed)
      .Field("inverseRotation", &BoneLookAt::inverseRotation);
}
