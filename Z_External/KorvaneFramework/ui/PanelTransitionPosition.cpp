/*
 * Moves a rectangle's anchored position from closedPos to openPos, or back for a close.
 * OnInitialize places it at the start before the first timed step, and finishing in either
 * direction writes openPos.
 */
#include "Z_External/KorvaneFramework/ui/PanelTransitionPosition.h"

#include <algorithm>

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RectTransform.h"

namespace Korvane::UI {

void PanelTransitionPosition::OnAwake() {
  // The cast gives null when the object's transform is no RectTransform; Write then does nothing,
  // though the transition still runs for its full duration.
  if (!basedAffectedTransform)
    basedAffectedTransform = dynamic_cast<Engine::RectTransform*>(transform());
}

void PanelTransitionPosition::Write(Engine::Vec2 position) {
  if (basedAffectedTransform) basedAffectedTransform->anchoredPosition = position;
}

void PanelTransitionPosition::OnInitialize(ETransitionType type) {
  Write(type == Panel::eOpen ? closedPos : openPos);
}

bool PanelTransitionPosition::Execute(ETransitionType type, float time) {
  // With a duration of 0.5, a time of 0.1 gives 0.2; a duration of 0 jumps straight to 1.
  const float p = animationDuration > 0 ? std::clamp(time / animationDuration, 0.0f, 1.0f) : 1.0f;
  const bool open = type == Panel::eOpen;
  Write(TransitionUtils::Lerp(open ? closedPos : openPos, open ? openPos : closedPos, p, lerpType));
  return p < 1;
}

ENGINE_REGISTER_TYPE(PanelTransitionPosition, "PanelTransitionPosition") {
  t.Base<PanelTransition>()
      .Field("animationDuration", &PanelTransitionPosition::animationDuration)
      .Field("basedAffectedTransform", &PanelTransitionPosition::basedAffectedTransform)
      .Field("lerpType", &PanelTransitionPosition::lerpType)
      .Field("openPos", &PanelTransitionPosition::openPos)
      .Field("closedPos", &PanelTransitionPosition::closedPos);
}

}  // namespace Korvane::UI
