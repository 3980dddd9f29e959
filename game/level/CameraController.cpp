/*
 * Stretches the authored offset once for the screen's shape, then places the camera at that offset
 * from the followed point each frame. Moving in LateUpdate means the target's Update has already
 * run. When no star is found, the camera simply keeps following.
 */
#include "game/level/CameraController.h"

#include "engine/core/Find.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/scene/TypeRegistration.h"
#include "game/level/StarController.h"

Engine::Vec3 CameraController::GetPositionOffset() const {
  const float ratio =
      static_cast<float>(Engine::Screen::width()) / static_cast<float>(Engine::Screen::height());
  // With the default ratios, a screen of 0.625 lies halfway, so t is 0.5 and the offset grows by
  // 1.25.
  const float t = Engine::Mathf::InverseLerp(maxRatio, minRatio, ratio);
  const float factor = 1 + 0.5f * t;
  return positionOffset * factor;
}

void CameraController::Awake() {
  // Overwrites the authored value, so this must run once: a second pass on a narrow screen would
  // give 2.25 times the length instead of 1.5.
  positionOffset = GetPositionOffset();
  starController = Engine::FindObjectOfType<StarController>(false);
  cam = GetComponent<Engine::Camera>();
}

void CameraController::Start() {
  // The star may come later in the scene than the camera.
  if (!starController) starController = Engine::FindObjectOfType<StarController>(false);
}

// Needs followTarget to be set; both callers check it first.
Engine::Vec3 CameraController::FollowedPoint() const {
  const Engine::Vec3 target = followTarget->position();
  return Engine::Vec3(0, target.y, target.z);
}

void CameraController::LateUpdate() {
  if (!followTarget) return;
  if (StarController* star = starController.Get(); star && star->reachedPoint) return;
  transform()->SetPosition(FollowedPoint() + positionOffset);
}

void CameraController::OnValidate() {
  if (followTarget) transform()->SetPosition(FollowedPoint() + positionOffset);
  transform()->SetRotation(Engine::Mathf::Euler(rotationOffset));
}

ENGINE_REGISTER_TYPE(CameraController, "CameraController") {
  t.Field("followTarget", &CameraController::followTarget)
      .Field("positionOffset", &CameraController::positionOffset)
      .Field("rotationOffset", &CameraController::rotationOffset)
      .Field("maxRatio", &CameraController::maxRatio)
      .Field("minRatio", &CameraController::minRatio);
}
