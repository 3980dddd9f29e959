// Sets the scale factor of the canvas on its object: a constant one, or one
// derived from how the screen compares with a reference resolution.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 follows the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight = 0.0f;
  float referencePixelsPerUnit = 100.0f;
  // ConstantPhysicalSize: element sizes are in points (1/72 inch) at this dpi
  // when the screen reports none.
  float fallbackScreenDPI = 96.0f;

  float ComputeScaleFactor(Vec2 screenSize) const;
};

}  // namespace Engine
