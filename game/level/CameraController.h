// The level camera: keeps a fixed offset from a followed character along the
// carpet's axis (its height and progress along z, never its sideways
// position) and stops once the star has reached the finish line. The offset
// grows on tall, narrow screens so that they see as much of the carpet.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class StarController;

class CameraController : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> followTarget;
  Engine::Vec3 positionOffset{0};
  // Euler degrees; the camera's orientation as authored.
  Engine::Vec3 rotationOffset{0};
  // Screen aspect (width / height) at and above which the offset keeps its length.
  float maxRatio = 0.8f;
  // Screen aspect at and below which the offset is 1.5 times as long.
  float minRatio = 0.45f;
  Engine::Ref<Engine::Camera> cam;
  Engine::Ref<StarController> starController;

  // The authored offset stretched for the current screen.
  Engine::Vec3 GetPositionOffset() const;

  // Puts the camera where the game will show it; for authoring tools, as the
  // run time never turns it.
  void OnValidate();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  Engine::Vec3 FollowedPoint() const;
};
