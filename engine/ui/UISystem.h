// The UI service. Every frame it lays the canvases out (also headless, so
// rectangles and hit tests are right without drawing), lets the event system
// feed touches to the widgets at the start of the frame, refreshes widget
// looks after Update, and queues the canvases into the 2D draw list when the
// frame is rendered.
#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/System.h"

namespace Engine {

class Graphic;

class UISystem : public EngineSystem {
 public:
  static constexpr int kOrder = 400;

  UISystem();
  ~UISystem() override;

  // Layout, then touches: widgets see this frame's touches before any
  // component's Update, and components reading the ray cast in Update see
  // the same layout.
  void BeginFrame() override;
  void AfterUpdate(float deltaTime) override;
  void Render() override;
  void EndOfFrame() override;

  // A graphic as drawn this frame, bottom first.
  struct DrawEntry {
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int canvasRank = 0;
    int depth = 0;
    bool clipped = false;
    Rect clip;
  };
  // Every enabled graphic on an active object under an enabled canvas, in
  // drawing order (sorting order, then canvas, then hierarchy order).
  static std::vector<DrawEntry> CollectGraphics();
  static void LayoutAll();
  static void UpdateWidgetVisuals();
  // Queues every canvas into the 2D draw list.
  static void DrawCanvases();
};

}  // namespace Engine
