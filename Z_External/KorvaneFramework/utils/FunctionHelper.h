// Builds stepped routines that wait (scaled seconds, real seconds, frames or
// the end of an animation) and then call a function with up to three
// arguments captured at creation, or that feed an interpolated value to a
// callback every frame. The routines are returned unstarted; the caller starts
// them on a component of its own, and they end with it.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Routine.h"

namespace Engine {
// A forward declaration is enough because only pointers to it appear here.
class Animator;
}

namespace Korvane::Helper {

// An empty function is accepted: the routines test it before the call and simply finish.
template <class... Args>
using DelayedFunction = std::function<void(Args...)>;
using TimedFunction = std::function<void(float val)>;
using BasicTimedFunction = std::function<void()>;

// All waiting overloads reduce to three private builders, SecondsRoutine, FramesRoutine and
// AnimationRoutine, which know only functions without parameters. Overloads with arguments first
// pack them into such a function through Bind, so timing rules live in the builders and the
// overloads differ only in what they pack.
class FunctionHelper {
 public:
  // The assumed length of one frame.
  static inline float frameTime = 1.0f / 60.0f;

  // The wait that ends each phase of a routine.
  enum class EExecutionQueue { eUpdate = 0, eEndOfFrame = 1, eFixedUpdate = 2 };

  // ---- scaled seconds ----
  static Engine::Routine WaitForSecondsAndExecute(
      float secondsToWait, DelayedFunction<> function,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    // The last argument false selects scaled time. With eUpdate one frameTime is taken off first,
    // since the closing phase adds a frame: 0.5 s becomes about 0.483 s plus one frame. The other
    // two queues wait the full time and then for their phase.
    return SecondsRoutine(secondsToWait, std::move(function), executionQueue, false);
  }
  // type_identity_t keeps the function parameter out of template deduction, so First comes from
  // inParamFirst alone. Without it a lambda could not be passed, because deduction does not look
  // through the conversion to std::function.
  template <class First>
  static Engine::Routine WaitForSecondsAndExecute(
      float secondsToWait, DelayedFunction<std::type_identity_t<First>> function,
      First inParamFirst, EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    // The function Bind returns is never empty, even when the caller's is; the test for an empty
    // callback therefore sits inside the bound closure as well.
    return SecondsRoutine(secondsToWait, Bind(std::move(function), std::move(inParamFirst)),
                          executionQueue, false);
  }
  // A trailing EExecutionQueue could also be deduced as Second. std::function converts only from
  // callables that accept its arguments, so a lambda with one int parameter still resolves to the
  // overload with one argument and a queue.
  template <class First, class Second>
  static Engine::Routine WaitForSecondsAndExecute(
      float secondsToWait,
      DelayedFunction<std::type_identity_t<First>, std::type_identity_t<Second>> function,
      First inParamFirst, Second inParamSecond,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    // The arguments are fixed here, when the routine is created, not when the wait ends. Later
    // changes to the caller's variables do not reach the callback.
    return SecondsRoutine(
        secondsToWait, Bind(std::move(function), std::move(inParamFirst), std::move(inParamSecond)),
        executionQueue, false);
  }
  // By-value deduction turns arrays into pointers, so a char array is captured as its address
  // only. Whatever a captured pointer refers to must outlive the wait.
  template <class First, class Second, class Third>
  static Engine::Routine WaitForSecondsAndExecute(
      float secondsToWait,
      DelayedFunction<std::type_identity_t<First>, std::type_identity_t<Second>,
                      std::type_identity_t<Third>>
          function,
      First inParamFirst, Second inParamSecond, Third inParamThird,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    return SecondsRoutine(secondsToWait,
                          Bind(std::move(function), std::move(inParamFirst),
                               std::move(inParamSecond), std::move(inParamThird)),
                          executionQueue, false);
  }

  // ---- real (unscaled) seconds ----
  static Engine::Routine WaitForRealtimeAndExecute(
      float secondsToWait, DelayedFunction<> function,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    // The last argument true selects unscaled time. Only the main wait changes: the frameTime
    // deduction for eUpdate and the closing phase are the same as for scaled seconds.
    return SecondsRoutine(secondsToWait, std::move(function), executionQueue, true);
  }
  template <class First>
  static Engine::Routine WaitForRealtimeAndExecute(
      float secondsToWait, DelayedFunction<std::type_identity_t<First>> function,
      First inParamFirst, EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    // The closing phase still follows the chosen queue, so the callback runs at the first such
    // phase after the real time has passed, not at the exact moment.
    return SecondsRoutine(secondsToWait, Bind(std::move(function), std::move(inParamFirst)),
                          executionQueue, true);
  }
  template <class First, class Second>
  static Engine::Routine WaitForRealtimeAndExecute(
      float secondsToWait,
      DelayedFunction<std::type_identity_t<First>, std::type_identity_t<Second>> function,
      First inParamFirst, Second inParamSecond,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    return SecondsRoutine(
        secondsToWait, Bind(std::move(function), std::move(inParamFirst), std::move(inParamSecond)),
        executionQueue, true);
  }
  template <class First, class Second, class Third>
  static Engine::Routine WaitForRealtimeAndExecute(
      float secondsToWait,
      DelayedFunction<std::type_identity_t<First>, std::type_identity_t<Second>,
                      std::type_identity_t<Third>>
          function,
      First inParamFirst, Second inParamSecond, Third inParamThird,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    return SecondsRoutine(secondsToWait,
                          Bind(std::move(function), std::move(inParamFirst),
                               std::move(inParamSecond), std::move(inParamThird)),
                          executionQueue, true);
  }

  // ---- frames ----
  static Engine::Routine WaitForFramesAndExecute(
      int frameToWait, DelayedFunction<> function,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    // With eUpdate one frame is taken off for the closing phase: 3 gives two loop yields and the
    // closing one, three in all. With the other queues 3 gives four yields. Zero or a negative
    // count still yields once, so the callback never runs in the step that starts the routine.
    return FramesRoutine(frameToWait, std::move(function), executionQueue);
  }
  template <class First>
  static Engine::Routine WaitForFramesAndExecute(
      int frameToWait, DelayedFunction<std::type_identity_t<First>> function, First inParamFirst,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    // The count is in yields of the chosen queue: with eFixedUpdate the routine waits for fixed
    // updates, not rendered frames.
    return FramesRoutine(frameToWait, Bind(std::move(function), std::move(inParamFirst)),
                         executionQueue);
  }
  template <class First, class Second>
  static Engine::Routine WaitForFramesAndExecute(
      int frameToWait,
      DelayedFunction<std::type_identity_t<First>, std::type_identity_t<Second>> function,
      First inParamFirst, Second inParamSecond,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    return FramesRoutine(
        frameToWait, Bind(std::move(function), std::move(inParamFirst), std::move(inParamSecond)),
        executionQueue);
  }
  template <class First, class Second, class Third>
  static Engine::Routine WaitForFramesAndExecute(
      int frameToWait,
      DelayedFunction<std::type_identity_t<First>, std::type_identity_t<Second>,
                      std::type_identity_t<Third>>
          function,
      First inParamFirst, Second inParamSecond, Third inParamThird,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    return FramesRoutine(frameToWait,
                         Bind(std::move(function), std::move(inParamFirst),
                              std::move(inParamSecond), std::move(inParamThird)),
                         executionQueue);
  }

  // ---- end of the clip an animator plays on layer 0 ----
  // Waits until the animator leaves the clip it plays after the first phase: a
  // clip that loops forever, or a last state that keeps its clip, never calls.
  // An animator destroyed while waiting ends the routine without the call.
#define KORVANE_ANIMATION_WAIT_OBSOLETE                                                   \
  [[deprecated(                                                                           \
      "Unwanted behavior, This works only if the animator play another animation in the " \
      "animation graph : Will be replaced soon")]]
  // The macro puts the same deprecation warning on each of the four overloads and is undefined
  // after the last, so it does not leak into files that include this header.
  KORVANE_ANIMATION_WAIT_OBSOLETE static Engine::Routine WaitForAnimationAndExecute(
      Engine::Animator* animator, DelayedFunction<> function,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    // The clip is sampled after the first phase and checked once per phase from then on. The
    // callback comes one phase after the first failed check, so at least two phases pass even if
    // that check fails at once.
    return AnimationRoutine(animator, std::move(function), executionQueue);
  }
  template <class First>
  KORVANE_ANIMATION_WAIT_OBSOLETE static Engine::Routine WaitForAnimationAndExecute(
      Engine::Animator* animator, DelayedFunction<std::type_identity_t<First>> function,
      First inParamFirst, EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    // If the animator disappears, the routine returns early and the bound arguments are destroyed
    // without reaching the callback. Do not rely on the callback for cleanup.
    return AnimationRoutine(animator, Bind(std::move(function), std::move(inParamFirst)),
                            executionQueue);
  }
  template <class First, class Second>
  KORVANE_ANIMATION_WAIT_OBSOLETE static Engine::Routine WaitForAnimationAndExecute(
      Engine::Animator* animator,
      DelayedFunction<std::type_identity_t<First>, std::type_identity_t<Second>> function,
      First inParamFirst, Second inParamSecond,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    return AnimationRoutine(
        animator, Bind(std::move(function), std::move(inParamFirst), std::move(inParamSecond)),
        executionQueue);
  }
  template <class First, class Second, class Third>
  KORVANE_ANIMATION_WAIT_OBSOLETE static Engine::Routine WaitForAnimationAndExecute(
      Engine::Animator* animator,
      DelayedFunction<std::type_identity_t<First>, std::type_identity_t<Second>,
                      std::type_identity_t<Third>>
          function,
      First inParamFirst, Second inParamSecond, Third inParamThird,
      EExecutionQueue executionQueue = EExecutionQueue::eUpdate) {
    return AnimationRoutine(animator,
                            Bind(std::move(function), std::move(inParamFirst),
                                 std::move(inParamSecond), std::move(inParamThird)),
                            executionQueue);
  }
#undef KORVANE_ANIMATION_WAIT_OBSOLETE

  // Calls timedFunction every frame with a value from start to end (exactly end
  // last), then endCallback one frame later. The first call happens in the step
  // that starts the routine.
  static Engine::Routine YieldLerp(float start, float end, float duration,
                                   TimedFunction timedFunction,
                                   BasicTimedFunction endCallback = nullptr);

 private:
  // Packs a callback and its arguments into a function without parameters. std::function needs a
  // copyable target, so every argument type must be copyable; a std::unique_ptr does not compile.
  template <class F, class... Args>
  static DelayedFunction<> Bind(F function, Args... args) {
    // Captures are const in a lambda that is not mutable, so the stored arguments are copied into
    // the callback's by-value parameters and not moved out.
    return [function = std::move(function), ... args = std::move(args)]() {
      if (function) function(args...);
    };
  }

  // eUpdate, like a value outside the enum, yields NextFrame.
  static Engine::YieldInstruction GetYieldInstruction(EExecutionQueue queue);
  // After the callback the routine yields once more, so it finishes one step later than the call.
  // A wait shorter than frameTime reaches the engine as a negative number under eUpdate.
  static Engine::Routine SecondsRoutine(float secondsToWait, DelayedFunction<> function,
                                        EExecutionQueue executionQueue, bool realtime);
  static Engine::Routine FramesRoutine(int frameToWait, DelayedFunction<> function,
                                       EExecutionQueue executionQueue);
  // Not a coroutine itself: it runs at the call, turning the raw pointer into a weak reference and
  // the queue into one yield instruction reused for each check.
  static Engine::Routine AnimationRoutine(Engine::Animator* animator, DelayedFunction<> function,
                                          EExecutionQueue executionQueue);
};

}  // namespace Korvane::Helper
