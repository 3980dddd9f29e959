// The immediate-mode GUI: labels and boxes drawn over everything else,
// callable from OnGUI only. Rectangles are in screen pixels with the origin
// at the top-left corner, y pointing down, as the common engine's GUI has it.
#pragma once

#include <string>

#include "engine/core/MathTypes.h"
#include "engine/ui/GUIStyle.h"

namespace Engine {

class Texture2D;

class GUI {
 public:
  // Multiplies every colour drawn.
  static inline Color color = Color::White();

  static void Label(Rect position, const std::string& text);
  static void Label(Rect position, const std::string& text, const GUIStyle& style);
  // A dark translucent box with its text centred on top.
  static void Box(Rect position, const std::string& text);
  static void Box(Rect position, const std::string& text, const GUIStyle& style);
  static void DrawTexture(Rect position, const Texture2D* texture);

  // A GUI rectangle as a screen rectangle with the origin at the bottom left.
  static Rect ToScreenRect(Rect guiRect);

  // Opened by the UI system before the renderer raises OnGUI and closed at
  // the end of the frame; GUI calls outside it are refused with an error.
  static void BeginFrame();
  static void EndFrame();
  static bool InOnGUI();
};

}  // namespace Engine
