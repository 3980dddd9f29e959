// The engine service that evaluates every enabled animator once per frame,
// after Update and before LateUpdate, so late steps see this frame's pose.
#pragma once

#include <vector>

#include "engine/core/System.h"

namespace Engine {

class Animator;

class AnimationSystem final : public EngineSystem {
 public:
  AnimationSystem();
  ~AnimationSystem() override;
  void AfterUpdate(float deltaTime) override;

  // Animators join while enabled on an active object.
  static void Track(Animator* animator);
  static void Untrack(Animator* animator);

 private:
  struct Frustum;
  // The view volumes of this frame's active cameras, for culled animators.
  static std::vector<Frustum> CameraFrustums();
};

}  // namespace Engine
