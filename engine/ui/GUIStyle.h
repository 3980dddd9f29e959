// How an immediate-mode GUI label or box looks.
#pragma once

#include <string>

#include "engine/core/MathTypes.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

struct GUIStyle {
  int fontSize = 0;  // 0: the default of 14 pixels
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  std::string font;  // asset path; empty: DejaVu Sans
};

}  // namespace Engine
