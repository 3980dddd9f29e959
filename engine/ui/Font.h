// A TrueType font read from the assets and rasterised on demand with
// stb_truetype into one glyph atlas texture shared by every text using it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

class Texture2D;

class Font {
 public:
  static constexpr const char* kDefaultPath = "fonts/DejaVuSans.ttf";
  static constexpr const char* kDefaultBoldPath = "fonts/DejaVuSans-Bold.ttf";

  // Shared per asset path; null with one error per path when it cannot be read.
  static std::shared_ptr<Font> Load(const std::string& assetPath);
  // Fonts not used by anyone are dropped (tests call this between runs).
  static void ClearCache();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }

  // Metrics for a font size (em size in units), unrounded so layout scales.
  float Ascent(float size) const;
  float Descent(float size) const;  // negative, below the baseline
  float LineGap(float size) const;
  float Advance(std::uint32_t codepoint, float size) const;
  float Kerning(std::uint32_t a, std::uint32_t b, float size) const;
  bool HasGlyph(std::uint32_t codepoint) const;

  // A glyph rasterised at `pixelSize`; its box is relative to the pen on the
  // baseline, in pixels, y up. Empty glyphs (spaces) have a zero-size box.
  struct Glyph {
    Rect uv;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
  };
  const Glyph& GetGlyph(std::uint32_t codepoint, int pixelSize);

  // The atlas with every glyph rasterised so far (white, coverage in alpha).
  // Glyph uvs from before a call to GetGlyph stay valid until `generation()` changes.
  Texture2D* atlas();
  // Changes when the atlas ran full and was started again.
  int generation() const { return generation_; }

 private:
  struct Impl;
  explicit Font(std::string path);
  std::string path_;
  std::unique_ptr<Impl> impl_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  int generation_ = 0;
};

}  // namespace Engine
