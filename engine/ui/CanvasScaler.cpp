/*
 * Computes the scale factor a root Canvas uses in place of its own, from a fixed number, the
 * screen's dpi or the screen's size against a reference resolution. Each mode reads only its own
 * settings.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

ENGINE_REGISTER_TYPE(CanvasScaler, "CanvasScaler") {
  RegisterEnumNames<CanvasScaler::ScaleMode>(
      {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
  RegisterEnumNames<CanvasScaler::ScreenMatchMode>(
      {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
      .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI);
}

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize: return scaleFactor;
    case ScaleMode::ConstantPhysicalSize: {
      // A 144 dpi screen gives 2; one that reports no dpi uses the fallback, where 96 gives about
      // 1.33.
      const float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallbackScreenDPI;
      return dpi / 72.0f;
    }
    case ScaleMode::ScaleWithScreenSize: break;
  }
  // Keeps zero out of the divisions and logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1.0f;
  const float wr = screen.x / referenceResolution.x;
  const float hr = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    // For 1600x600 against 800x600 the ratios are 2 and 1. Expand picks 1, a canvas of 1600x600
    // that is never smaller than the reference; Shrink picks 2, a canvas of 800x300 that is never
    // larger.
    case ScreenMatchMode::Expand: return std::min(wr, hr);
    case ScreenMatchMode::Shrink: return std::max(wr, hr);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blending in log space keeps a 2x wider and a 2x taller screen symmetric.
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With ratios 2 and 1 and m = 0.5 this gives 2^0.5, about 1.41.
  return std::pow(2.0f, std::log2(wr) * (1 - m) + std::log2(hr) * m);
}

}  // namespace Engine
