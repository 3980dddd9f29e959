// The screen (or the virtual screen when headless): size in pixels, safe
// area and orientation. The window backend updates it on resize.
#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  static Rect safeArea();
  static ScreenOrientation orientation() {
    return height_ >= width_ ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
  }
  static bool fullScreen;
  static void SetResolution(int w, int h);
  // Insets in pixels from each edge that the platform keeps for itself.
  static void SetSafeAreaInsets(float left, float bottom, float right, float top);
  static void Reset();

 private:
  static inline int width_ = 1080;
  static inline int height_ = 1920;
  static inline float dpi_ = 160;
  static inline Vec4 insets_{0};
};

}  // namespace Engine
