// The star's start when she loses a life point: she recoils, shivers and
// squashes for a moment. Only the picture moves: the pose is put on her in
// the late update and taken off again at the end of the frame, so her
// trigger volume, her walk and the physics never see it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class StarController;

class StarFlinch : public Engine::Component {
 public:
  // Unset, the star on the own scene object.
  Engine::Ref<StarController> star;
  float duration = 0.45f;
  // Backwards lean at the height of the start, in degrees.
  float leanDegrees = 16;
  // Turn to either side while she shivers, in degrees.
  float shiverDegrees = 12;
  // Share of her height that she ducks.
  float squash = 0.14f;

  // Starts (or restarts) the flinch; the star's life hook calls it.
  void Flinch(int lifePointsLeft);
  bool IsFlinching() const { return remaining_ > 0; }
  // 0 at rest, 1 at the height of the start.
  float Strength() const;

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  Engine::Routine TakeOffAtEndOfFrame();

  float remaining_ = 0;
  bool posed_ = false;
  Engine::Quat restRotation_{1, 0, 0, 0};
  Engine::Vec3 restScale_{1};
};
