// Lays text out in a rectangle: lines broken at spaces (or inside words too
// long for a line), aligned by one of nine anchors. Works in layout units
// (canvas units for text labels, pixels for the immediate-mode GUI) with y up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class Font;

struct TextGenerationSettings {
  Font* font = nullptr;
  float fontSize = 14;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;                // else lines run past the rectangle's sides
  bool truncateVertically = true;  // else lines run past its bottom
  Rect rect;
};

struct TextGlyph {
  std::uint32_t codepoint = 0;
  Vec2 pen{0};  // on the baseline
  float advance = 0;
};

struct TextLine {
  float width = 0;     // without trailing spaces
  float baseline = 0;  // y of the baseline
  int firstGlyph = 0;
  int glyphCount = 0;
};

struct TextLayout {
  std::vector<TextGlyph> glyphs;  // visible lines only, spaces included
  std::vector<TextLine> lines;
  float lineHeight = 0;
  float fontSize = 0;
  // Widest line and the height of all lines, before any truncation.
  Vec2 extent{0};
  int totalLines = 0;
};

class TextGenerator {
 public:
  static TextLayout Generate(const std::string& text, const TextGenerationSettings& settings);
  // Largest whole size in [minSize, maxSize] whose layout fits the rectangle
  // (wrapping as set); minSize when none does.
  static float BestFitSize(const std::string& text, TextGenerationSettings settings, int minSize,
                           int maxSize);
  static std::vector<std::uint32_t> DecodeUtf8(const std::string& text);
};

}  // namespace Engine
