/*
 * Connects buttons to notifications and does the arithmetic for scroll positions and canvas scale.
 * Both focus overloads end in the same calculation: the one taking a RectTransform reads its width
 * and forwards it, and the other writes the computed position to the scroll view. Missing objects
 * are handled by returning early or with a neutral value.
 */
#include "Z_External/KorvaneFramework/ui/UIHelper.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Korvane::Helper {

void UIHelper::RegisterButtonEvent(Engine::Button* button, const ButtonEvent& dispatch) {
  if (!button) return;
  // The value of the notification now: the listeners it holds at this call.
  auto snapshot = dispatch.Snapshot();
  // The lambda captures the snapshot and not dispatch, so a press does not read dispatch again.
  button->onClick.AddListener([snapshot] {
    if (!snapshot) return;
    for (const auto& c : *snapshot) c();
  });
}

float UIHelper::GetHorizontalScrollRectOnCenterValue(Engine::ScrollRect* scrollRect, float UIWidth,
                                                     float normalizedPosition) {
  if (!scrollRect || !scrollRect->content) return 0;
  const float c = scrollRect->content->rect().width;
  const float n = std::clamp(normalizedPosition, 0.0f, 1.0f);
  // Stretches n away from the middle by the ratio of content width to the width left after
  // UIWidth. With content 1000, UIWidth 200 and n = 0.75, the ratio is 1.25 and the result 0.75 +
  // 0.25 * 0.5 * 0.5 = 0.8125. n = 0.5 stays put, and n = 1 gives 1.125, so the result can pass 1.
  return n + (std::abs(c) / std::abs(c - UIWidth) - 1) * 0.5f * (2 * n - 1);
}

void UIHelper::FocusHorizontalScrollRectOnCenter(Engine::ScrollRect* scrollRect,
                                                 Engine::RectTransform* rectTransform,
                                                 float normalizedPosition) {
  if (!rectTransform) return;
  FocusHorizontalScrollRectOnCenter(scrollRect, rectTransform->rect().width, normalizedPosition);
}

void UIHelper::FocusHorizontalScrollRectOnCenter(Engine::ScrollRect* scrollRect, float UIWidth,
                                                 float normalizedPosition) {
  if (!scrollRect) return;
  scrollRect->SetHorizontalNormalizedPosition(
      GetHorizontalScrollRectOnCenterValue(scrollRect, UIWidth, normalizedPosition));
}

float UIHelper::GetCanvasScalerScale(float width, float height,
                                     const Engine::CanvasScaler* canvasScaler) {
  if (!canvasScaler) return 1;
  const float m = canvasScaler->matchWidthOrHeight;
  const Engine::Vec2 ref = canvasScaler->referenceResolution;
  // A weighted geometric mean of the two ratios: m = 0 uses width alone, m = 1 height alone. For
  // 3840x1080 against a 1920x1080 reference, m = 0.5 gives the square root of 2, about 1.41.
  return std::pow(width / ref.x, 1 - m) * std::pow(height / ref.y, m);
}

}  // namespace Korvane::Helper
