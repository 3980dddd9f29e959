/*
 * Blends images between closedColor and opennedColor, swapping the two ends for a close; finishing
 * in either direction writes opennedColor.
 */
#include "Z_External/KorvaneFramework/ui/PanelTransitionColor.h"

#include <algorithm>

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"

namespace Korvane::UI {

void PanelTransitionColor::Write(Engine::Color color) {
  // Replaces the whole color, alpha included; destroyed or unset entries are skipped.
  for (auto& image : images)
    if (image) image->color = color;
}

void PanelTransitionColor::OnInitialize(ETransitionType type) {
  Write(type == Panel::eOpen ? closedColor : opennedColor);
}

bool PanelTransitionColor::Execute(ETransitionType type, float time) {
  // The clamp stops a late frame from overshooting: with a duration of 4, a time of 5 gives 1, not
  // 1.25, so the last write is exactly the end color.
  const float p = animationDuration > 0 ? std::clamp(time / animationDuration, 0.0f, 1.0f) : 1.0f;
  const bool open = type == Panel::eOpen;
  Write(TransitionUtils::Lerp(open ? closedColor : opennedColor, open ? opennedColor : closedColor,
                              p, lerpType));
  return p < 1;
}

ENGINE_REGISTER_TYPE(PanelTransitionColor, "PanelTransitionColor") {
  t.Base<PanelTransition>()
      .Field("animationDuration", &PanelTransitionColor::animationDuration)
      .Field("images", &PanelTransitionColor::images)
      .Field("lerpType", &PanelTransitionColor::lerpType)
      .Field("closedColor", &PanelTransitionColor::closedColor)
      .Field("opennedColor", &PanelTransitionColor::opennedColor);
}

}  // namespace Korvane::UI
