/*
 * Answers playback questions by reading the animator afresh on every call, so nothing is cached
 * here. Questions about the present go through the layer's state info or its current clip list,
 * while questions about what exists search the controller's clips. The boolean checks are thin
 * comparisons on top of the functions that fetch a time or a clip.
 */
#include "Z_External/KorvaneFramework/utils/AnimationHelper.h"

#include "engine/animation/Animator.h"

namespace Korvane::Helper {

bool AnimationHelper::AnimatorIsPlaying(Engine::Animator* animator, int layerIndex) {
  return AnimatorCurrentNormalizedTime(animator, layerIndex) < 1.0f;
}

float AnimationHelper::AnimatorCurrentNormalizedTime(Engine::Animator* animator, int layerIndex) {
  if (!animator) return 0.0f;
  return animator->GetCurrentAnimatorStateInfo(layerIndex).normalizedTime;
}

AnimationHelper::Clip AnimationHelper::GetCurrentPlayedAnimationClip(Engine::Animator* animator,
                                                                     int indexLayer) {
  if (!animator) return nullptr;
  const std::vector<Engine::AnimatorClipInfo> infos =
      animator->GetCurrentAnimatorClipInfo(indexLayer);
  // Only the first entry counts when the layer lists several clips. The returned pointer shares
  // ownership, so it stays valid after the local list is gone.
  return infos.empty() ? nullptr : infos.front().clip;
}

bool AnimationHelper::AnimatorIsPlayingAnimation(Engine::Animator* animator,
                                                 const Clip& animationClip, int indexLayer) {
  // Compares pointers, so a different clip object with the same name does not match. A null
  // animationClip matches when no clip is playing.
  return GetCurrentPlayedAnimationClip(animator, indexLayer) == animationClip;
}

bool AnimationHelper::AnimatorIsPlayingAnimation(Engine::Animator* animator,
                                                 const std::string& animationName, int indexLayer) {
  const Clip clip = GetCurrentPlayedAnimationClip(animator, indexLayer);
  // Without a clip there is no name to read, so this test has to come before the comparison below.
  if (!clip) return animationName == "null";
  return clip->name == animationName;
}

std::vector<std::string> AnimationHelper::GetAllAnimatorAnimations(Engine::Animator* animator) {
  std::vector<std::string> names;
  if (!animator) return names;
  // Empty clip slots are skipped, so positions in the result can differ from those in the
  // controller. Repeated names are kept.
  if (const Engine::AnimatorController* ctrl = animator->runtimeAnimatorController())
    for (const Clip& clip : ctrl->animationClips)
      if (clip) names.push_back(clip->name);
  return names;
}

bool AnimationHelper::AnimatorContainsAnimation(Engine::Animator* animator,
                                                const std::string& name) {
  return GetAnimationClip(animator, name) != nullptr;
}

AnimationHelper::Clip AnimationHelper::GetAnimationClip(Engine::Animator* animator,
                                                        const std::string& name) {
  if (!animator) return nullptr;
  // The first clip with exactly this name wins; a later one with the same name cannot be reached
  // through this function.
  if (const Engine::AnimatorController* ctrl = animator->runtimeAnimatorController())
    for (const Clip& clip : ctrl->animationClips)
      if (clip && clip->name == name) return clip;
  return nullptr;
}

std::optional<std::vector<Engine::AnimationEvent>> AnimationHelper::GetAnimationMarkers(
    Engine::Animator* animator, const std::string& animName) {
  const Clip clip = GetAnimationClip(animator, animName);
  if (!clip) return std::nullopt;
  // Returns a copy, so changing it leaves the clip alone. A clip without markers gives an empty
  // list, which differs from the nullopt for an unknown name.
  return clip->events;
}

}  // namespace Korvane::Helper
