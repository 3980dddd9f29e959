/*
 * Turns UTF-8 text into placed glyphs in three steps: bytes become code points, code points become
 * lines measured from x = 0, and the lines are then set against the rectangle's anchor. Breaking
 * needs only the rectangle's width, so alignment and truncation come after it. The best-fit search
 * repeats the whole layout for each size it tries and compares the extent, which counts truncated
 * lines too. Nothing is kept between calls.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>

#include "engine/ui/Font.h"

namespace Engine {

// The lead byte gives the count of continuation bytes and the top bits; each continuation byte
// adds six bits: E2 82 AC goes 2, 130, 8364 (the euro sign).
std::vector<std::uint32_t> TextGenerator::DecodeUtf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t cp = c;
    if (c >= 0xF0 && c < 0xF8)
      extra = 3, cp = c & 0x07;
    else if (c >= 0xE0)
      extra = c < 0xF0 ? 2 : -1, cp = c & 0x0F;
    else if (c >= 0xC0)
      extra = 1, cp = c & 0x1F;
    else if (c >= 0x80)
      extra = -1;
    // The last continuation byte, at i + extra, must lie inside the string; a plain byte has extra
    // 0 and passes.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
      // Stray or truncated byte: show a replacement and go on.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips the lead byte alone, so a good character right behind it survives: C3 41 gives the
      // replacement, then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

namespace {
struct RawLine {
  std::vector<TextGlyph> glyphs;  // pen.x relative to the line start
  float width = 0;
};

float VisibleWidth(const std::vector<TextGlyph>& g) {
  for (int i = static_cast<int>(g.size()) - 1; i >= 0; --i)
    if (g[i].codepoint != ' ') return g[i].pen.x + g[i].advance;
  return 0;
}

std::vector<RawLine> BreakLines(const std::vector<std::uint32_t>& cps,
                                const TextGenerationSettings& s) {
  // Starting with one line makes empty text one empty line, so Generate can subtract 1 from the
  // count.
  std::vector<RawLine> lines(1);
  Font& f = *s.font;
  const float maxWidth = s.rect.width;
  std::uint32_t prev = 0;
  for (std::uint32_t cp : cps) {
    if (cp == '\r') continue;
    if (cp == '\n') {
      lines.emplace_back();
      prev = 0;
      continue;
    }
    // As a space, a tab is also a place to break and drops out of the width at a line's end.
    if (cp == '\t') cp = ' ';
    RawLine* line = &lines.back();
    const float kern = prev ? f.Kerning(prev, cp, s.fontSize) : 0.0f;
    const float adv = f.Advance(cp, s.fontSize);
    float x =
        (line->glyphs.empty() ? 0.0f : line->glyphs.back().pen.x + line->glyphs.back().advance) +
        kern;
    // Spaces may hang past the edge, and an empty line takes a glyph of any width. With width 50
    // and advances of 10, the e of "ab cde" would end at 60: the cut is 3, c and d move to 0 and
    // 10 on the new line, and e follows at 20.
    if (s.wrap && cp != ' ' && !line->glyphs.empty() && x + adv > maxWidth + 1e-3f) {
      // Move the word being typed to a new line, or break inside a word that
      // has no space before it on this line.
      int cut = static_cast<int>(line->glyphs.size());
      for (int i = cut - 1; i >= 0; --i)
        if (line->glyphs[i].codepoint == ' ') {
          cut = i + 1;
          break;
        }
      if (cut == 0) cut = static_cast<int>(line->glyphs.size());
      RawLine next;
      next.glyphs.assign(line->glyphs.begin() + cut, line->glyphs.end());
      line->glyphs.resize(cut);
      const float shift = next.glyphs.empty() ? 0.0f : next.glyphs.front().pen.x;
      for (auto& g : next.glyphs) g.pen.x -= shift;
      lines.push_back(std::move(next));
      // push_back may have moved the lines in memory, so the pointer is taken again.
      line = &lines.back();
      x = line->glyphs.empty() ? 0.0f : line->glyphs.back().pen.x + line->glyphs.back().advance;
      if (!line->glyphs.empty()) x += f.Kerning(line->glyphs.back().codepoint, cp, s.fontSize);
    }
    line->glyphs.push_back(TextGlyph{cp, Vec2(x, 0), adv});
    prev = cp;
  }
  for (auto& l : lines) l.width = VisibleWidth(l.glyphs);
  return lines;
}
}  // namespace

TextLayout TextGenerator::Generate(const std::string& text, const TextGenerationSettings& s) {
  TextLayout out;
  out.fontSize = s.fontSize;
  if (!s.font || s.fontSize <= 0) return out;
  Font& f = *s.font;
  const auto raw = BreakLines(DecodeUtf8(text), s);
  const float ascent = f.Ascent(s.fontSize);
  const float descent = f.Descent(s.fontSize);
  out.lineHeight = (ascent - descent + f.LineGap(s.fontSize)) * s.lineSpacing;
  out.totalLines = static_cast<int>(raw.size());
  // With ascent 12, descent -4, no gap and spacing 1, three lines take 16 + 2 * 16 = 48.
  const float height = ascent - descent + out.lineHeight * static_cast<float>(raw.size() - 1);
  for (const auto& l : raw) out.extent.x = std::max(out.extent.x, l.width);
  out.extent.y = height;

  const int a = static_cast<int>(s.alignment);
  // Relies on the enum's order, three columns to a row: LowerCenter is 7, so column 1, row 2.
  const int column = a % 3, row = a / 3;
  const Rect& r = s.rect;
  float top = r.yMax();
  if (row == 1) top = r.center().y + height * 0.5f;
  if (row == 2) top = r.yMin() + height;

  for (std::size_t i = 0; i < raw.size(); ++i) {
    const float baseline = top - ascent - out.lineHeight * static_cast<float>(i);
    // A line that does not fit above the bottom is cut, except the first:
    // a label too short for its font still shows something.
    if (s.truncateVertically && i > 0 && baseline + descent < r.yMin() - 1e-3f) break;
    float x = r.xMin();
    if (column == 1) x = r.center().x - raw[i].width * 0.5f;
    if (column == 2) x = r.xMax() - raw[i].width;
    TextLine line;
    line.width = raw[i].width;
    line.baseline = baseline;
    line.firstGlyph = static_cast<int>(out.glyphs.size());
    line.glyphCount = static_cast<int>(raw[i].glyphs.size());
    for (const auto& g : raw[i].glyphs)
      out.glyphs.push_back(TextGlyph{g.codepoint, Vec2(x + g.pen.x, baseline), g.advance});
    out.lines.push_back(line);
  }
  return out;
}

// Tries sizes from the top down and returns the first that fits; minSize is returned without a
// layout of its own.
float TextGenerator::BestFitSize(const std::string& text, TextGenerationSettings s, int minSize,
                                 int maxSize) {
  minSize = std::max(1, minSize);
  maxSize = std::max(minSize, maxSize);
  for (int size = maxSize; size > minSize; --size) {
    s.fontSize = static_cast<float>(size);
    const TextLayout l = Generate(text, s);
    if (l.extent.y <= s.rect.height + 1e-3f && l.extent.x <= s.rect.width + 1e-3f)
      return s.fontSize;
  }
  return static_cast<float>(minSize);
}

}  // namespace Engine
