#include "Z_External/KorvaneFramework/utils/FunctionHelper.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/utils/AnimationHelper.h"
#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace Korvane::Helper {

Engine::YieldInstruction FunctionHelper::GetYieldInstruction(EExecutionQueue queue) {
  switch (queue) {
    case EExecutionQueue::eEndOfFrame: return Engine::WaitForEndOfFrame{};
    case EExecutionQueue::eFixedUpdate: return Engine::WaitForFixedUpdate{};
    case EExecutionQueue::eUpdate: break;
  }
  return Engine::NextFrame{};
}

// Parameters are copied into the routine's frame, so nothing is evaluated later.
Engine::Routine FunctionHelper::SecondsRoutine(float secondsToWait, DelayedFunction<> function,
                                               EExecutionQueue executionQueue, bool realtime) {
  // The final phase below adds one frame.
  if (executionQueue == EExecutionQueue::eUpdate) secondsToWait -= frameTime;
  if (realtime)
    co_yield Engine::WaitForSecondsRealtime{secondsToWait};
  else
    co_yield Engine::WaitForSeconds{secondsToWait};
  co_yield GetYieldInstruction(executionQueue);
  if (function) function();
  co_yield nullptr;
}

Engine::Routine FunctionHelper::FramesRoutine(int frameToWait, DelayedFunction<> function,
                                              EExecutionQueue executionQueue) {
  if (executionQueue == EExecutionQueue::eUpdate) --frameToWait;
  while (frameToWait > 0) {
    --frameToWait;
    co_yield GetYieldInstruction(executionQueue);
  }
  co_yield GetYieldInstruction(executionQueue);
  if (function) function();
  co_yield nullptr;
}

namespace {
// The animator is taken as a weak reference before the routine exists: the
// routine may start frames later and outlive the animator.
Engine::Routine AnimationWait(Engine::Ref<Engine::Animator> target, DelayedFunction<> function,
                              Engine::YieldInstruction phase) {
  co_yield phase;
  if (!target) co_return;
  const AnimationHelper::Clip clip =
      AnimationHelper::GetCurrentPlayedAnimationClip(target.Get(), 0);
  bool stillPlaying = true;
  do {
    stillPlaying = AnimationHelper::AnimatorIsPlayingAnimation(target.Get(), clip, 0);
    co_yield phase;
    if (!target) co_return;
  } while (stillPlaying);
  if (function) function();
  co_yield nullptr;
}
}  // namespace

Engine::Routine FunctionHelper::AnimationRoutine(Engine::Animator* animator,
                                                 DelayedFunction<> function,
                                                 EExecutionQueue executionQueue) {
  return AnimationWait(Engine::Ref<Engine::Animator>(animator), std::move(function),
                       GetYieldInstruction(executionQueue));
}

Engine::Routine FunctionHelper::YieldLerp(float start, float end, float duration,
                                          TimedFunction timedFunction,
                                          BasicTimedFunction endCallback) {
  float t = 0;
  do {
    // A duration of zero or less jumps to the end instead of never finishing.
    t = duration > 0 ? t + Engine::Time::deltaTime / duration : 1.0f;
    const float clamped = std::min(std::max(t, 0.0f), 1.0f);
    // The last value is end itself, not start + (end - start) rounded.
    if (timedFunction) timedFunction(clamped >= 1.0f ? end : start + (end - start) * clamped);
    co_yield nullptr;
  } while (t < 1);
  if (endCallback) endCallback();
}

}  // namespace Korvane::Helper
