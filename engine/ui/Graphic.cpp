/*
 * Supplies what drawable UI components share: the lookup of their rectangle and canvas, the final
 * draw colour and a default hit test.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER_TYPE(Graphic, "Graphic") {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Awake() {
  if (!rectTransform())
    Debug::LogWarning(
        TypeName() + " on '" + objectName() +
            "' has no RectTransform (give the object a \"rectTransform\" key); it is neither drawn "
            "nor hit",
        sceneObject());
}

// Null when the object has a plain Transform; callers have to check.
RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return sceneObject()->GetComponentInParent<Canvas>(true); }

Color Graphic::DrawColor() const {
  const float groupAlpha = CanvasGroup::AlphaAt(sceneObject());
  return Color{color.r * crossFadeColor_.r, color.g * crossFadeColor_.g,
               color.b * crossFadeColor_.b,
               color.a * crossFadeColor_.a * crossFadeAlpha_ * groupAlpha};
}

// Without a RectTransform nothing is ever hit.
bool Graphic::Raycast(Vec2 screenPoint) const {
  const RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screenPoint);
}

}  // namespace Engine
