// Scales a UI rectangle between a closed and an open scale.
#pragma once

#include "Z_External/KorvaneFramework/ui/PanelTransition.h"
#include "Z_External/KorvaneFramework/ui/TransitionUtils.h"

namespace Engine {
class RectTransform;
}

namespace Korvane::UI {

class PanelTransitionScale : public PanelTransition {
 public:
  float animationDuration = 1;
  Engine::Ref<Engine::RectTransform> basedAffectedTransform;  // its own when not set
  TransitionUtils::ELerpType lerpType = TransitionUtils::eLinear;
  Engine::Vec2 closeScale{0, 0};
  Engine::Vec2 openScale{0, 0};

  float GetDuration(ETransitionType) const override { return animationDuration; }
  void OnFinished(ETransitionType) override { Write(openScale); }

 protected:
  void OnAwake() override;
  void OnInitialize(ETransitionType type) override;
  bool Execute(ETransitionType type, float time) override;

 private:
  void Write(Engine::Vec2 scale);
};

}  // namespace Korvane::UI
