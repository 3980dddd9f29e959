/*
 * Turns labels, boxes and textures into Draw2D quads, but only while the flag set by BeginFrame
 * and cleared by EndFrame is up. Rectangles are flipped to a bottom-left origin and colours
 * multiplied by GUI::color on the way. Text is laid out by TextGenerator, then its glyphs are
 * fetched from the font and queued against the font's atlas.
 */
#include "engine/ui/GUI.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextGenerator.h"

namespace Engine {

namespace {
bool gOpen = false;

// The `told` flag is shared by all callers, so only the first refused call is logged, whichever
// method it was.
bool Allowed(const char* what) {
  if (gOpen) return true;
  static bool told = false;
  if (!told) {
    told = true;
    Debug::LogError(std::string("GUI.") + what +
                    " can only be called from OnGUI; the call is ignored");
  }
  return false;
}

Color Tinted(Color c) {
  return Color{c.r * GUI::color.r, c.g * GUI::color.g, c.b * GUI::color.b, c.a * GUI::color.a};
}
}  // namespace

// On a screen 600 high, y 10 with height 20 gives 600 - 10 - 20 = 570, the bottom edge.
Rect GUI::ToScreenRect(Rect r) {
  return Rect{r.x, static_cast<float>(Screen::height()) - r.y - r.height, r.width, r.height};
}

void GUI::BeginFrame() { gOpen = true; }
void GUI::EndFrame() { gOpen = false; }
bool GUI::InOnGUI() { return gOpen; }

void GUI::Label(Rect position, const std::string& text) { Label(position, text, GUIStyle{}); }

void GUI::Label(Rect position, const std::string& text, const GUIStyle& style) {
  if (!Allowed("Label") || text.empty()) return;
  auto font = Font::Load(style.font.empty() ? Font::kDefaultPath : style.font);
  if (!font) return;
  TextGenerationSettings s;
  s.font = font.get();
  s.fontSize = static_cast<float>(style.fontSize > 0 ? style.fontSize : 14);
  s.alignment = style.alignment;
  s.wrap = style.wordWrap;
  s.truncateVertically = false;
  s.rect = ToScreenRect(position);
  const TextLayout layout = TextGenerator::Generate(text, s);
  const int pixelSize = static_cast<int>(std::lround(s.fontSize));
  // Fetching a glyph can restart the atlas and void the uvs already collected, so quads are held
  // back until every glyph is in.
  const int generation = font->generation();
  struct Quad {
    Rect rect, uv;
  };
  std::vector<Quad> quads;
  for (const TextGlyph& g : layout.glyphs) {
    if (g.codepoint == ' ') continue;
    const Font::Glyph glyph = font->GetGlyph(g.codepoint, pixelSize);
    if (glyph.empty) continue;
    const float px = std::round(g.pen.x), py = std::round(g.pen.y);
    quads.push_back(Quad{
        Rect{px + glyph.x0, py + glyph.y0, glyph.x1 - glyph.x0, glyph.y1 - glyph.y0}, glyph.uv});
  }
  // After a restart the earlier uvs no longer match the atlas, so nothing is queued for this call.
  if (font->generation() != generation) return;
  Texture2D* atlas = font->atlas();
  const Color c = Tinted(style.color);
  for (const Quad& q : quads) Draw2D::Quad(q.rect, atlas, q.uv, c);
}

void GUI::Box(Rect position, const std::string& text) {
  GUIStyle style;
  style.alignment = TextAnchor::UpperCenter;
  Box(position, text, style);
}

void GUI::Box(Rect position, const std::string& text, const GUIStyle& style) {
  if (!Allowed("Box")) return;
  // The background is drawn even for empty text, for which Label returns early.
  Draw2D::Quad(ToScreenRect(position), nullptr, Rect{0, 0, 1, 1}, Tinted(Color{0, 0, 0, 0.5f}));
  Label(position, text, style);
}

void GUI::DrawTexture(Rect position, const Texture2D* texture) {
  if (!Allowed("DrawTexture")) return;
  Draw2D::Quad(ToScreenRect(position), texture, Rect{0, 0, 1, 1}, Tinted(Color::White()));
}

}  // namespace Engine
