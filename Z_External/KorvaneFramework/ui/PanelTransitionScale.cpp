/*
 * Grows or shrinks a rectangle between closeScale and openScale over animationDuration.
 * OnInitialize sets the starting scale, Execute interpolates from there, and finishing in either
 * direction writes openScale.
 */
#include "Z_External/KorvaneFramework/ui/PanelTransitionScale.h"

#include <algorithm>

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RectTransform.h"

namespace Korvane::UI {

void PanelTransitionScale::OnAwake() {
  // A transform set in the scene wins; the component's own is only the fallback, and stays null if
  // it is no RectTransform.
  if (!basedAffectedTransform)
    basedAffectedTransform = dynamic_cast<Engine::RectTransform*>(transform());
}

void PanelTransitionScale::Write(Engine::Vec2 scale) {
  if (basedAffectedTransform)
    basedAffectedTransform->SetLocalScale(Engine::Vec3(scale.x, scale.y, 0));
}

void PanelTransitionScale::OnInitialize(ETransitionType type) {
  Write(type == Panel::eOpen ? closeScale : openScale);
}

bool PanelTransitionScale::Execute(ETransitionType type, float time) {
  // With a duration of 0.8, a time of 0.2 gives 0.25. Once this reaches 1, Execute returns false
  // and the panel may finish.
  const float p = animationDuration > 0 ? std::clamp(time / animationDuration, 0.0f, 1.0f) : 1.0f;
  const bool open = type == Panel::eOpen;
  Write(TransitionUtils::Lerp(open ? closeScale : openScale, open ? openScale : closeScale, p,
                              lerpType));
  return p < 1;
}

ENGINE_REGISTER_TYPE(PanelTransitionScale, "PanelTransitionScale") {
  t.Base<PanelTransition>()
      .Field("animationDuration", &PanelTransitionScale::animationDuration)
      .Field("basedAffectedTransform", &PanelTransitionScale::basedAffectedTransform)
      .Field("lerpType", &PanelTransitionScale::lerpType)
      .Field("closeScale", &PanelTransitionScale::closeScale)
      .Field("openScale", &PanelTransitionScale::openScale);
}

}  // namespace Korvane::UI
