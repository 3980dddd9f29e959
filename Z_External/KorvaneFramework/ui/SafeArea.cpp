/*
 * Turns the screen's safe area into anchors for a panel. Refresh runs on Start, and on each Update
 * while updateSafeArea is set, but calls Apply only when the area, size or orientation differs
 * from the cached values.
 */
#include "Z_External/KorvaneFramework/ui/SafeArea.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RectTransform.h"

namespace Korvane::UI {

void SafeArea::Awake() {
  if (!panelTransform) panelTransform = dynamic_cast<Engine::RectTransform*>(transform());
  // Without a RectTransform there is nothing to fit, so the whole scene object goes, not just this
  // component.
  if (!panelTransform) Engine::Destroy(sceneObject());
}

void SafeArea::Refresh() {
  if (!panelTransform) return;
  const Engine::Rect area = Engine::Screen::safeArea();
  // Unusable sizes leave the anchors and the cache as they were.
  if (std::isinf(area.width) || std::isnan(area.width) || area.height > 2147483648.0f ||
      std::isnan(area.height))
    return;
  const Engine::Vec2 size(static_cast<float>(Engine::Screen::width()),
                          static_cast<float>(Engine::Screen::height()));
  const int orientation = static_cast<int>(Engine::Screen::orientation());
  if (area == cachedSafeArea && size == cachedScreenSize && orientation == cachedScreenOrientation)
    return;
  // Stored before Apply, which divides by it.
  cachedScreenSize = size;
  cachedScreenOrientation = orientation;
  Apply(area);
}

// Both axes are fitted, as the settings' defaults ask; a cleared axis keeps
// the panel's full span on that axis.
void SafeArea::Apply(const Engine::Rect& area) {
  const Engine::Vec2 size = cachedScreenSize;
  // Anchors are fractions of the screen: on 1000 by 2000, an area at y 100 with height 1800 spans
  // 0.05 to 0.95.
  Engine::Vec2 mn(area.x / size.x, area.y / size.y);
  Engine::Vec2 mx((area.x + area.width) / size.x, (area.y + area.height) / size.y);
  if (!applyOnX) {
    mn.x = 0;
    mx.x = 1;
  }
  if (!applyOnY) {
    mn.y = 0;
    mx.y = 1;
  }
  panelTransform->anchorMin = mn;
  panelTransform->anchorMax = mx;
  cachedSafeArea = area;
}

ENGINE_REGISTER_TYPE(SafeArea, "SafeArea") {
  t.Field("applyOnX", &SafeArea::applyOnX)
      .Field("applyOnY", &SafeArea::applyOnY)
      .Field("updateSafeArea", &SafeArea::updateSafeArea)
      .Field("panelTransform", &SafeArea::panelTransform);
}

}  // namespace Korvane::UI
