/*
 * Slides a rectangle from startPos to openPos on opening and from openPos to endPos on closing, so
 * it can leave on another side than it came from. Each direction has its own duration and easing,
 * and finishing in either one writes openPos, the pose between the two slides.
 */
#include "Z_External/KorvaneFramework/ui/PanelTransitionThreePosition.h"

#include <algorithm>

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RectTransform.h"

namespace Korvane::UI {

void PanelTransitionThreePosition::OnAwake() {
  if (!basedAffectedTransform)
    basedAffectedTransform = dynamic_cast<Engine::RectTransform*>(transform());
}

void PanelTransitionThreePosition::Write(Engine::Vec2 position) {
  if (basedAffectedTransform) basedAffectedTransform->anchoredPosition = position;
}

// A close starts from openPos, not from where an interrupted opening had got to.
void PanelTransitionThreePosition::OnInitialize(ETransitionType type) {
  Write(type == Panel::eOpen ? startPos : openPos);
}

bool PanelTransitionThreePosition::Execute(ETransitionType type, float time) {
  // Picks the direction's own length: with 0.5 for opening and 0.25 for closing, a time of 0.2
  // gives 0.4 or 0.8.
  const float duration = GetDuration(type);
  const float p = duration > 0 ? std::clamp(time / duration, 0.0f, 1.0f) : 1.0f;
  if (type == Panel::eOpen)
    Write(TransitionUtils::Lerp(startPos, openPos, p, openLerpType));
  else
    Write(TransitionUtils::Lerp(openPos, endPos, p, closeLerpType));
  return p < 1;
}

ENGINE_REGISTER_TYPE(PanelTransitionThreePosition, "PanelTransitionThreePosition") {
  t.Base<PanelTransition>()
      .Field("animationOpenDuration", &PanelTransitionThreePosition::animationOpenDuration)
      .Field("animationCloseDuration", &PanelTransitionThreePosition::animationCloseDuration)
      .Field("basedAffectedTransform", &PanelTransitionThreePosition::basedAffectedTransform)
      .Field("openLerpType", &PanelTransitionThreePosition::openLerpType)
      .Field("closeLerpType", &PanelTransitionThreePosition::closeLerpType)
      .Field("startPos", &PanelTransitionThreePosition::startPos)
      .Field("openPos", &PanelTransitionThreePosition::openPos)
      .Field("endPos", &PanelTransitionThreePosition::endPos);
}

}  // namespace Korvane::UI
