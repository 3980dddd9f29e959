// Immediate-mode line drawing in screen space: vertices between Begin(LINES)
// and End become lines of the frame's 2D draw list. After LoadOrtho the
// coordinates are normalised (0..1, origin bottom left); after
// LoadPixelMatrix they are pixels. Only the x and y of vertices count.
#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

class GL {
 public:
  static constexpr int LINES = 1;
  static constexpr int LINE_STRIP = 2;
  static constexpr int TRIANGLES = 4;
  static constexpr int QUADS = 7;

  static void Begin(int mode);
  static void End();
  static void Color(Engine::Color c);
  static void Vertex3(float x, float y, float z);
  static void Vertex(Vec3 v) { Vertex3(v.x, v.y, v.z); }
  static void LoadOrtho();
  static void LoadPixelMatrix();
  static void PushMatrix();
  static void PopMatrix();
  // Line thickness in pixels for what follows.
  static inline float lineWidth = 1.0f;
};

}  // namespace Engine
