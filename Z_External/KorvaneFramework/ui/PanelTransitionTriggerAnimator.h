// Opens and closes a panel by animator triggers, waiting for the animation.
#pragma once

#include <memory>
#include <string>

#include "Z_External/KorvaneFramework/ui/PanelTransition.h"

namespace Engine {
class Animator;
}

namespace Korvane::UI {

class PanelTransitionTriggerAnimator : public PanelTransition {
 public:
  // eSingleAnimation waits for the current state to play through; eDualAnimation waits until the
  // playing clip is replaced by another.
  enum EAnimationType { eSingleAnimation = 0, eDualAnimation = 1 };

  Engine::Ref<Engine::Animator> animator;
  std::string openTrigger;
  EAnimationType openAnimationType = eDualAnimation;
  std::string closeTrigger;
  EAnimationType closeAnimationType = eDualAnimation;

 protected:
  void OnInitialize(ETransitionType type) override;
  bool Execute(ETransitionType type, float time) override;

 private:
  Engine::Routine Wait(EAnimationType type);
  // Owned here because Wait reads this object's animator between steps; the routine must not
  // outlive it.
  std::unique_ptr<Engine::Routine> routine_;
};

}  // namespace Korvane::UI
