#include "engine/ui/Text.h"

#include <cmath>

#include "engine/render/Draw2D.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER_TYPE(Text, "Text") {
  RegisterEnumNames<TextAnchor>({{"UpperLeft", 0},
                                 {"UpperCenter", 1},
                                 {"UpperRight", 2},
                                 {"MiddleLeft", 3},
                                 {"MiddleCenter", 4},
                                 {"MiddleRight", 5},
                                 {"LowerLeft", 6},
                                 {"LowerCenter", 7},
                                 {"LowerRight", 8}});
  RegisterEnumNames<FontStyle>({{"Normal", 0}, {"Bold", 1}});
  RegisterEnumNames<HorizontalWrapMode>({{"Wrap", 0}, {"Overflow", 1}});
  RegisterEnumNames<VerticalWrapMode>({{"Truncate", 0}, {"Overflow", 1}});
  t.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontStyle", &Text::fontStyle)
      .Field("fontSize", &Text::fontSize)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

// The common engine's label default: dark grey.
Text::Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }

std::shared_ptr<Font> Text::GetFont() const {
  std::string path = font.empty() ? std::string(Font::kDefaultPath) : font;
  // Bold acts only on the default font; a label with its own font path loads that file in either
  // style.
  if (fontStyle == FontStyle::Bold && path == Font::kDefaultPath) path = Font::kDefaultBoldPath;
  return Font::Load(path);
}

namespace {
// The settings carry a plain font pointer, so the caller must hold its shared pointer until the
// generator is done.
TextGenerationSettings SettingsFor(const Text& t, Font* f, Rect rect) {
  TextGenerationSettings s;
  s.font = f;
  s.fontSize = static_cast<float>(t.fontSize);
  s.lineSpacing = t.lineSpacing;
  s.alignment = t.alignment;
  s.wrap = t.horizontalOverflow == HorizontalWrapMode::Wrap;
  s.truncateVertically = t.verticalOverflow == VerticalWrapMode::Truncate;
  s.rect = rect;
  return s;
}
// Without a RectTransform the layout gets an empty rectangle at the origin.
Rect LocalRect(const Text& t) {
  const RectTransform* rt = t.rectTransform();
  return rt ? rt->rect() : Rect{0, 0, 0, 0};
}
}  // namespace

TextLayout Text::ComputeLayout() const {
  auto f = GetFont();
  if (!f) return {};
  TextGenerationSettings s = SettingsFor(*this, f.get(), LocalRect(*this));
  // Best fit replaces the size in the settings only; the fontSize field stays as it was, which is
  // why Draw takes the size from the layout.
  if (resizeTextForBestFit)
    s.fontSize = TextGenerator::BestFitSize(text, s, resizeTextMinSize, resizeTextMaxSize);
  return TextGenerator::Generate(text, s);
}

float Text::preferredWidth() const {
  auto f = GetFont();
  if (!f) return 0;
  // The empty rectangle does not limit the text, because wrapping and truncation are both switched
  // off below. The size is the plain fontSize, even when best fit is on.
  TextGenerationSettings s = SettingsFor(*this, f.get(), Rect{0, 0, 0, 0});
  s.wrap = false;
  s.truncateVertically = false;
  return TextGenerator::Generate(text, s).extent.x;
}

float Text::preferredHeight() const {
  auto f = GetFont();
  if (!f) return 0;
  // Wrapping keeps its setting and uses the current rectangle, so the width has to be settled
  // before asking. Lines that truncation would drop are counted.
  TextGenerationSettings s = SettingsFor(*this, f.get(), LocalRect(*this));
  s.truncateVertically = false;
  return TextGenerator::Generate(text, s).extent.y;
}

void Text::Draw(Color drawColor) {
  RectTransform* rt = rectTransform();
  auto f = GetFont();
  if (!rt || !f || text.empty()) return;
  // Must come before the matrix is read, or the text could be drawn where the element was before
  // its anchors changed.
  rt->UpdateLayoutChain();
  const TextLayout layout = ComputeLayout();
  const Mat4& m = rt->localToWorldMatrix();
  // The length of the matrix's first column is the horizontal scale, which rotation does not
  // alter.
  const float scale = glm::length(Vec3(m[0]));
  if (scale <= 0) return;
  // A layout size of 14 at scale 1.5 asks for 21-pixel glyphs, so enlarged text is rasterised
  // afresh instead of being stretched.
  const int pixelSize = static_cast<int>(std::lround(layout.fontSize * scale));
  if (pixelSize <= 0) return;
  // Read before the first glyph is requested, since those requests can restart the atlas. Quads
  // are collected first and drawn only once the number proves unchanged.
  const int generation = f->generation();
  struct Quad {
    Rect rect, uv;
  };
  std::vector<Quad> quads;
  quads.reserve(layout.glyphs.size());
  for (const TextGlyph& g : layout.glyphs) {
    // The gap is already in the next glyph's pen position, so a space needs no quad.
    if (g.codepoint == ' ') continue;
    const Font::Glyph glyph = f->GetGlyph(g.codepoint, pixelSize);
    if (glyph.empty) continue;
    // Only the pen point goes through the matrix; the glyph box is added in whole-screen axes, in
    // pixels.
    const Vec3 pen = Vec3(m * Vec4(g.pen, 0, 1));
    // Whole pixels keep small text crisp.
    const float px = std::round(pen.x), py = std::round(pen.y);
    quads.push_back(Quad{
        Rect{px + glyph.x0, py + glyph.y0, glyph.x1 - glyph.x0, glyph.y1 - glyph.y0}, glyph.uv});
  }
  // The atlas was started again midway: uvs from before are stale, so skip a frame.
  if (f->generation() != generation) return;
  Texture2D* atlas = f->atlas();
  for (const Quad& q : quads) Draw2D::Quad(q.rect, atlas, q.uv, drawColor);
}

}  // namespace Engine
