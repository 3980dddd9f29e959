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

  // Seen crowd characters (animators that cull when unseen) far from the
  // camera pose at lower rates and at rounded clip times, and characters of
  // one rig posed alike share one evaluation. Off: every seen animator
  // evaluates its own exact pose every frame.
  static inline bool crowdShortcuts = true;
  // Beyond these distances from the camera (for a 60 degree view; a narrower
  // one brings characters closer) a character poses every 2nd or 4th frame.
  static constexpr float kHalfRateDistance = 30;
  static constexpr float kQuarterRateDistance = 50;

  // The last pass: animators seen by a camera, those that evaluated their
  // clips, and those that took a pose another one evaluated.
  int lastSeen() const { return lastSeen_; }
  int lastComposed() const { return lastComposed_; }
  int lastShared() const { return lastShared_; }

  // Animators join while enabled on an active object.
  static void Track(Animator* animator);
  static void Untrack(Animator* animator);

 private:
  struct Frustum;
  // The view volumes of this frame's active cameras, for culled animators.
  static std::vector<Frustum> CameraFrustums();

  int lastSeen_ = 0;
  int lastComposed_ = 0;
  int lastShared_ = 0;
};

}  // namespace Engine
