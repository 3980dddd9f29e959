// Turns a bone (a neck by default) towards a target within an angle limit,
// on top of the animated pose, easing in and back out.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class BoneLookAt : public Engine::Component {
 public:
  // Which world axis is the "up" of the look rotation.
  enum EAngleOrientation { eUp = 0, eRight = 1, eForward = 2 };

  std::string boneFinder = "neck";
  Engine::Ref<Engine::Transform> boneTarget;
  Engine::Ref<Engine::Transform> bodyRefTransform;
  Engine::Ref<Engine::Transform> target;
  float minMaxAngles = 60;
  float distanceToEnable = 10;
  EAngleOrientation angleOrientation = eUp;
  float rotationSpeed = 0.4f;
  bool inverseRotation = true;
  // The bone's world rotation at the end of the last frame.
  Engine::Quat cachedRotation{1, 0, 0, 0};

  void Start() override;
  // After the animation has posed the bone.
  void LateUpdate() override;
};
