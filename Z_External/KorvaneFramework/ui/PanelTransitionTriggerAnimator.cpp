/*
 * Hands the panel's animation to an Animator: OnInitialize fires the open or close trigger and
 * creates a waiting routine, which Execute steps once per frame. The transition lasts until that
 * routine ends, so the elapsed time is ignored.
 */
#include "Z_External/KorvaneFramework/ui/PanelTransitionTriggerAnimator.h"

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/animation/Animator.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::UI {

void PanelTransitionTriggerAnimator::OnInitialize(ETransitionType type) {
  if (!animator) {
    Log::LogMsg(Log::eError, "PanelTransitionTriggerAnimator", "Unable to trigger the transitions",
                sceneObject());
    // Drops any earlier wait, so Execute returns false and the panel isn't held up.
    routine_.reset();
    return;
  }
  const bool close = type == Panel::eClose;
  animator->SetTrigger(close ? closeTrigger : openTrigger);
  routine_ =
      std::make_unique<Engine::Routine>(Wait(close ? closeAnimationType : openAnimationType));
}

bool PanelTransitionTriggerAnimator::Execute(ETransitionType, float) {
  if (!animator || !routine_) return false;
  return routine_->Step();
}

Engine::Routine PanelTransitionTriggerAnimator::Wait(EAnimationType type) {
  // Gives the animator a frame to react to the trigger before its state is read.
  co_yield nullptr;
  if (type == eSingleAnimation) {
    // A normalizedTime of 1 is one full play of the state, so 0.4 keeps waiting. Losing the
    // animator ends the wait too.
    while (animator && animator->GetCurrentAnimatorStateInfo(0).normalizedTime < 1)
      co_yield nullptr;
  } else if (type == eDualAnimation) {
    auto playing = [this]() -> const void* {
      if (!animator) return nullptr;
      const auto clips = animator->GetCurrentAnimatorClipInfo(0);
      return clips.empty() ? nullptr : clips.front().clip.get();
    };
    // Waits for layer 0 to move on to another clip; the pointers serve only to compare identity.
    const void* first = playing();
    while (animator && playing() == first) co_yield nullptr;
  }
}

ENGINE_REGISTER_TYPE(PanelTransitionTriggerAnimator, "PanelTransitionTriggerAnimator") {
  Engine::RegisterEnumNames<PanelTransitionTriggerAnimator::EAnimationType>(
      {{"eSingleAnimation", 0}, {"eDualAnimation", 1}});
  t.Base<PanelTransition>()
      .Field("animator", &PanelTransitionTriggerAnimator::animator)
      .Field("openTrigger", &PanelTransitionTriggerAnimator::openTrigger)
      .Field("openAnimationType", &PanelTransitionTriggerAnimator::openAnimationType)
      .Field("closeTrigger", &PanelTransitionTriggerAnimator::closeTrigger)
      .Field("closeAnimationType", &PanelTransitionTriggerAnimator::closeAnimationType);
}

}  // namespace Korvane::UI
