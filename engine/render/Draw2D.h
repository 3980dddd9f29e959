// This frame's screen-space draw list: the UI and the immediate-mode GUI
// queue quads and lines here and the renderer draws them, in order, over the
// 3D pass. The list is cleared at the end of every frame, rendered or not.
// Coordinates are screen pixels (Screen::width() x Screen::height()), origin
// at the bottom-left corner.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace Engine {

class Texture2D;

struct Draw2DItem {
  enum class Kind { Quad, Line };
  Kind kind = Kind::Quad;
  Rect rect;                                    // Quad: pixel rectangle
  const Texture2D* texture = nullptr;           // Quad: null draws plain colour
  std::shared_ptr<ObjectHandle> textureHandle;  // to skip textures destroyed before drawing
  Rect uv{0, 0, 1, 1};                          // Quad: normalised texture rectangle
  Vec2 a{0}, b{0};                              // Line: end points in pixels
  float width = 1.0f;                           // Line: thickness in pixels
  Color color = Color::White();
  bool clipped = false;
  Rect clip;  // pixel rectangle the item is cut to when clipped
};

class Draw2D {
 public:
  static void Quad(Rect pixelRect, const Texture2D* texture, Rect uv, Color color);
  static void Quad(Rect pixelRect, Color color) {
    Quad(pixelRect, nullptr, Rect{0, 0, 1, 1}, color);
  }
  static void Line(Vec2 a, Vec2 b, Color color, float widthPixels = 1.0f);
  // Nested clip rectangles intersect; items queued while one is pushed are cut to it.
  static void PushClip(Rect pixelRect);
  static void PopClip();
  static const std::vector<Draw2DItem>& Items();
  static void Clear();
};

}  // namespace Engine
