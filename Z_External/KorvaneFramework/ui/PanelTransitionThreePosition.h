// Slides a UI rectangle in from a start position and out to an end one.
#pragma once

#include "Z_External/KorvaneFramework/ui/PanelTransition.h"
#include "Z_External/KorvaneFramework/ui/TransitionUtils.h"

namespace Engine {
class RectTransform;
}

namespace Korvane::UI {

class PanelTransitionThreePosition : public PanelTransition {
 public:
  float animationOpenDuration = 1;
  float animationCloseDuration = 1;
  Engine::Ref<Engine::RectTransform> basedAffectedTransform;  // its own when not set
  TransitionUtils::ELerpType openLerpType = TransitionUtils::eLinear;
  TransitionUtils::ELerpType closeLerpType = TransitionUtils::eLinear;
  Engine::Vec2 startPos{0, 0};
  Engine::Vec2 openPos{0, 0};
  Engine::Vec2 endPos{0, 0};

  float GetDuration(ETransitionType type) const override {
    return type == Panel::eOpen ? animationOpenDuration : animationCloseDuration;
  }
  void OnFinished(ETransitionType) override { Write(openPos); }

 protected:
  void OnAwake() override;
  void OnInitialize(ETransitionType type) override;
  bool Execute(ETransitionType type, float time) override;

 private:
  void Write(Engine::Vec2 position);
};

}  // namespace Korvane::UI
