// A screen-space overlay canvas: the root of a UI hierarchy, sized to the
// screen divided by its scale factor, drawn over the 3D view in sorting
// order. A canvas nested in another one only sorts on its own when
// `overrideSorting` is set.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  // Camera and world-space canvases are drawn as overlays too.
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;
  // Used when no enabled CanvasScaler sits on the same object.
  float scaleFactor = 1.0f;
  float referencePixelsPerUnit = 100.0f;
  bool pixelPerfect = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // No canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The scale from canvas units to screen pixels (the scaler's when present).
  float EffectiveScaleFactor() const;
  // Root canvases: the screen size in canvas units.
  Vec2 CanvasSize() const;
  // Sorting order that decides drawing and hit order among canvases.
  int EffectiveSortingOrder() const;

  // Enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& ActiveCanvases();

 private:
  friend class RectTransform;
  void DrivePose(RectTransform& rt) const;
};

}  // namespace Engine
