// A UI text label: a string laid out in its rectangle with a TrueType font
// (DejaVu Sans unless set), drawn from the font's glyph atlas.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextGenerator.h"

namespace Engine {

class Font;

enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  Text();

  std::string text;
  // Asset path of a TrueType font; Bold switches the default font to its bold face.
  std::string font = "fonts/DejaVuSans.ttf";
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 14;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Picks the largest size in [min, max] that fits the rectangle.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // Width of the text on one line per paragraph, and height once wrapped to
  // the current width, in canvas units.
  float preferredWidth() const;
  float preferredHeight() const;
  // The layout in the element's local space (canvas units), as drawn.
  TextLayout ComputeLayout() const;
  // The font in use; null when it cannot be loaded.
  std::shared_ptr<Font> GetFont() const;

  void Draw(Color drawColor) override;
};

}  // namespace Engine
