// Slides a UI rectangle between a closed and an open anchored position.
#pragma once

#include "Z_External/KorvaneFramework/ui/PanelTransition.h"
#include "Z_External/KorvaneFramework/ui/TransitionUtils.h"

namespace Engine {
class RectTransform;
}

namespace Korvane::UI {

class PanelTransitionPosition : public PanelTransition {
 public:
  float animationDuration = 1;
  Engine::Ref<Engine::RectTransform> basedAffectedTransform;  // its own when not set
  TransitionUtils::ELerpType lerpType = TransitionUtils::eLinear;
  Engine::Vec2 openPos{0, 0};
  Engine::Vec2 closedPos{0, 0};

  float GetDuration(ETransitionType) const override { return animationDuration; }
  void OnFinished(ETransitionType) override { Write(openPos); }

 protected:
  void OnAwake() override;
  void OnInitialize(ETransitionType type) override;
  bool Execute(ETransitionType type, float time) override;

 private:
  void Write(Engine::Vec2 position);
};

}  // namespace Korvane::UI
