// Questions about what an animator plays: the current state's progress, the
// clip of a layer, and the clips and markers of its controller. A missing
// animator (or one without a controller) reads as playing nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEvent.h"

namespace Engine {
class Animator;
}

namespace Korvane::Helper {

class AnimationHelper {
 public:
  using Clip = std::shared_ptr<const Engine::AnimationClip>;

  // The layer's current state has not yet reached its end (normalised time below 1).
  static bool AnimatorIsPlaying(Engine::Animator* animator, int layerIndex = 0);
  static float AnimatorCurrentNormalizedTime(Engine::Animator* animator, int layerIndex = 0);
  // The first clip of the layer's current clip list; null when it is empty.
  static Clip GetCurrentPlayedAnimationClip(Engine::Animator* animator, int indexLayer = 0);
  static bool AnimatorIsPlayingAnimation(Engine::Animator* animator, const Clip& animationClip,
                                         int indexLayer = 0);
  // With no clip playing, true exactly for the name "null".
  static bool AnimatorIsPlayingAnimation(Engine::Animator* animator,
                                         const std::string& animationName, int indexLayer = 0);
  // Clip names of the controller, in controller order.
  static std::vector<std::string> GetAllAnimatorAnimations(Engine::Animator* animator);
  static bool AnimatorContainsAnimation(Engine::Animator* animator, const std::string& name);
  static Clip GetAnimationClip(Engine::Animator* animator, const std::string& name);
  // The markers of that clip; none when the controller has no such clip.
  static std::optional<std::vector<Engine::AnimationEvent>> GetAnimationMarkers(
      Engine::Animator* animator, const std::string& animName);

  // 0 for a curve without keys, else the time of its last key. Any curve type
  // with a `keys` list of keys that carry a `time` will do.
  template <class CurveType>
  static float GetAnimationCurveDuration(const CurveType& curve) {
    if (curve.keys.empty()) return 0.0f;
    return static_cast<float>(curve.keys.back().time);
  }
};

}  // namespace Korvane::Helper
