// Fades the alpha of a set of images as the panel opens or closes.
#pragma once

#include <vector>

#include "Z_External/KorvaneFramework/ui/PanelTransition.h"
#include "Z_External/KorvaneFramework/ui/TransitionUtils.h"

namespace Engine {
class Image;
}

namespace Korvane::UI {

class PanelTransitionAlphaBlending : public PanelTransition {
 public:
  float animationDuration = 1;
  std::vector<Engine::Ref<Engine::Image>> images;
  TransitionUtils::ELerpType lerpType = TransitionUtils::eLinear;
  float closedAlpha = 0;
  float opennedAlpha = 1;

  float GetDuration(ETransitionType) const override { return animationDuration; }
  void OnFinished(ETransitionType) override { Write(opennedAlpha); }

 protected:
  void OnInitialize(ETransitionType type) override;
  bool Execute(ETransitionType type, float time) override;

 private:
  void Write(float alpha);
};

}  // namespace Korvane::UI
