/*
 * Fades images between closedAlpha and opennedAlpha. OnInitialize writes the starting alpha,
 * Execute moves it towards the other end, and finishing in either direction writes opennedAlpha.
 */
#include "Z_External/KorvaneFramework/ui/PanelTransitionAlphaBlending.h"

#include <algorithm>

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"

namespace Korvane::UI {

void PanelTransitionAlphaBlending::Write(float alpha) {
  // Only alpha changes, so each image keeps its own red, green and blue.
  for (auto& image : images)
    if (image) image->color.a = alpha;
}

void PanelTransitionAlphaBlending::OnInitialize(ETransitionType type) {
  Write(type == Panel::eOpen ? closedAlpha : opennedAlpha);
}

bool PanelTransitionAlphaBlending::Execute(ETransitionType type, float time) {
  // With a duration of 2, a time of 0.5 gives 0.25. A duration of 0 or less gives 1, which avoids
  // the division and ends on the first call.
  const float p = animationDuration > 0 ? std::clamp(time / animationDuration, 0.0f, 1.0f) : 1.0f;
  const bool open = type == Panel::eOpen;
  Write(TransitionUtils::Lerp(open ? closedAlpha : opennedAlpha, open ? opennedAlpha : closedAlpha,
                              p, lerpType));
  return p < 1;
}

ENGINE_REGISTER_TYPE(PanelTransitionAlphaBlending, "PanelTransitionAlphaBlending") {
  t.Base<PanelTransition>()
      .Field("animationDuration", &PanelTransitionAlphaBlending::animationDuration)
      .Field("images", &PanelTransitionAlphaBlending::images)
      .Field("lerpType", &PanelTransitionAlphaBlending::lerpType)
      .Field("closedAlpha", &PanelTransitionAlphaBlending::closedAlpha)
      .Field("opennedAlpha", &PanelTransitionAlphaBlending::opennedAlpha);
}

}  // namespace Korvane::UI
