// Small UI functions: raising a notification from a button, centring a
// horizontal scroll view on a point, and a canvas scaler's scale.
#pragma once

#include <memory>

#include "Z_External/KorvaneFramework/core/CallbackList.h"

namespace Engine {
class Button;
class ScrollRect;
class RectTransform;
class CanvasScaler;
}  // namespace Engine

namespace Korvane::Helper {

class UIHelper {
 public:
  using ButtonEvent = Korvane::CallbackList<>;

  UIHelper() = delete;

  // Every press raises the listeners `dispatch` holds now; listeners added
  // to it later are not called.
  static void RegisterButtonEvent(Engine::Button* button, const ButtonEvent& dispatch);
  static float GetHorizontalScrollRectOnCenterValue(Engine::ScrollRect* scrollRect, float UIWidth,
                                                    float normalizedPosition);
  static void FocusHorizontalScrollRectOnCenter(Engine::ScrollRect* scrollRect,
                                                Engine::RectTransform* rectTransform,
                                                float normalizedPosition);
  static void FocusHorizontalScrollRectOnCenter(Engine::ScrollRect* scrollRect, float UIWidth,
                                                float normalizedPosition);
  static float GetCanvasScalerScale(float width, float height,
                                    const Engine::CanvasScaler* canvasScaler);
};

}  // namespace Korvane::Helper
