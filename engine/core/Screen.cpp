/*
 * Keeps the screen size and platform insets in static state and derives the safe area from them on
 * request.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace Engine {

bool Screen::fullScreen = false;

// Insets are stored as left, bottom, right, top. At 1080x1920 with bottom 60 and top 90, the area
// starts at y 60 and is 1770 high.
Rect Screen::safeArea() {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  return Rect{insets_.x, insets_.y, std::max(0.0f, w - insets_.x - insets_.z),
              std::max(0.0f, h - insets_.y - insets_.w)};
}

void Screen::SetResolution(int w, int h) {
  width_ = std::max(1, w);
  height_ = std::max(1, h);
}

void Screen::SetSafeAreaInsets(float l, float b, float r, float t) { insets_ = Vec4(l, b, r, t); }

void Screen::Reset() {
  width_ = 1080;
  height_ = 1920;
  dpi_ = 160;
  insets_ = Vec4(0);
  fullScreen = false;
}

}  // namespace Engine
