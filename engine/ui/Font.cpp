/*
 * Loads TrueType fonts once per asset path and packs glyph bitmaps into one square atlas as texts
 * ask for them. Load keeps fonts and failed paths in two static maps, so a broken path is read and
 * reported once. GetGlyph rasterises into a CPU pixel array and marks it dirty, and atlas()
 * uploads that array when needed. Fetch a text's glyphs before calling atlas(), and fetch them
 * again when generation() has changed, because a full atlas is wiped.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Assets.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Engine {

namespace {
constexpr int kAtlasSize = 1024;
// One free pixel right of and above each glyph keeps texture filtering from picking up a
// neighbour.
constexpr int kPadding = 1;

std::map<std::string, std::shared_ptr<Font>>& Cache() {
  static std::map<std::string, std::shared_ptr<Font>> cache;
  return cache;
}
std::map<std::string, bool>& Failed() {
  static std::map<std::string, bool> failed;
  return failed;
}
}  // namespace

// stb_truetype keeps a pointer into the font data instead of copying it, so `bytes` must stay
// unchanged for as long as `info` is used.
struct Font::Impl {
  std::string bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  std::vector<Color32> pixels;
  std::shared_ptr<Texture2D> texture;
  bool dirty = true;
  // Shelf packing: the current row's bottom, its height, and the pen on it.
  int shelfY = 0, shelfHeight = 0, penX = 0;
};

Font::Font(std::string path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  if (Failed().count(assetPath)) return nullptr;
  std::string error;
  auto bytes = Assets::ReadText(assetPath, &error, FileKind::Font);
  std::shared_ptr<Font> font(new Font(assetPath));
  // The bytes move to their final place before stb sees them; moving them after stbtt_InitFont
  // could leave `info` pointing at freed memory.
  if (bytes) font->impl_->bytes = std::move(*bytes);
  const auto* data = reinterpret_cast<const unsigned char*>(font->impl_->bytes.data());
  const int offset = bytes ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
  if (!bytes || offset < 0 || !stbtt_InitFont(&font->impl_->info, data, offset)) {
    Failed()[assetPath] = true;
    Debug::LogError("Font: '" + assetPath + "' is not a readable TrueType font" +
                    (error.empty() ? std::string() : " (" + error + ")"));
    return nullptr;
  }
  stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent,
                        &font->impl_->lineGap);
  // Colour is white everywhere and only alpha is written later, so blending between texels at
  // glyph edges never darkens the text.
  font->impl_->pixels.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize,
                             Color32{255, 255, 255, 0});
  cache[assetPath] = font;
  return font;
}

// A font still held elsewhere lives on, but the next Load of its path builds a second Font. Failed
// paths get another try.
void Font::ClearCache() {
  Cache().clear();
  Failed().clear();
}

namespace {
// Pixels per font unit: with 2048 units to the em and size 16, an advance of 1024 units becomes 8
// pixels.
float EmScale(const stbtt_fontinfo& info, float size) {
  return stbtt_ScaleForMappingEmToPixels(&info, size);
}
}  // namespace

float Font::Ascent(float size) const { return impl_->ascent * EmScale(impl_->info, size); }
float Font::Descent(float size) const { return impl_->descent * EmScale(impl_->info, size); }
float Font::LineGap(float size) const { return impl_->lineGap * EmScale(impl_->info, size); }

float Font::Advance(std::uint32_t cp, float size) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
  return adv * EmScale(impl_->info, size);
}

float Font::Kerning(std::uint32_t a, std::uint32_t b, float size) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)) *
         EmScale(impl_->info, size);
}

bool Font::HasGlyph(std::uint32_t cp) const {
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0;
}

const Font::Glyph& Font::GetGlyph(std::uint32_t cp, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 256);
  // The size is at most 256 and so fits in the low 20 bits; the code point sits above it, so no
  // two pairs share a key.
  const std::uint64_t key =
      (static_cast<std::uint64_t>(cp) << 20) | static_cast<std::uint64_t>(pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  Impl& m = *impl_;
  const float scale = EmScale(m.info, static_cast<float>(pixelSize));
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  stbtt_GetCodepointBitmapBox(&m.info, static_cast<int>(cp), scale, scale, &ix0, &iy0, &ix1, &iy1);
  Glyph g;
  const int w = ix1 - ix0, h = iy1 - iy0;
  // Glyphs without ink are cached too, but take no atlas space.
  if (w <= 0 || h <= 0) return glyphs_[key] = g;

  // Row is full: with the pen at 1000, a 30 pixel glyph needs 1000 + 30 + 1 = 1031 > 1024 and
  // opens a new row above the tallest glyph so far.
  if (m.penX + w + kPadding > kAtlasSize) {
    m.shelfY += m.shelfHeight + kPadding;
    m.penX = 0;
    m.shelfHeight = 0;
  }
  if (m.shelfY + h + kPadding > kAtlasSize || w + kPadding > kAtlasSize) {
    // Full: start over; texts lay out again each frame and fetch what they need.
    glyphs_.clear();
    std::fill(m.pixels.begin(), m.pixels.end(), Color32{255, 255, 255, 0});
    m.shelfY = m.shelfHeight = m.penX = 0;
    ++generation_;
    if (w + kPadding > kAtlasSize || h + kPadding > kAtlasSize) return glyphs_[key] = g;
  }
  std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
  stbtt_MakeCodepointBitmap(&m.info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(cp));
  const int ax = m.penX, ay = m.shelfY;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      // Bitmap rows run top down, atlas rows bottom up.
      const std::size_t dst = static_cast<std::size_t>(ay + h - 1 - row) * kAtlasSize + (ax + col);
      m.pixels[dst].a = bitmap[static_cast<std::size_t>(row) * w + col];
    }
  m.penX += w + kPadding;
  m.shelfHeight = std::max(m.shelfHeight, h);
  m.dirty = true;

  const float inv = 1.0f / kAtlasSize;
  g.uv = Rect{ax * inv, ay * inv, w * inv, h * inv};
  g.x0 = static_cast<float>(ix0);
  g.x1 = static_cast<float>(ix1);
  // stb's box has y pointing down, so the edges swap and change sign: iy0 = -10, iy1 = 2 becomes
  // y0 = -2, y1 = 10.
  g.y0 = static_cast<float>(-iy1);
  g.y1 = static_cast<float>(-iy0);
  g.empty = false;
  return glyphs_[key] = g;
}

// Creates the texture on first use and uploads at most once per batch of new glyphs. The font owns
// the returned texture.
Texture2D* Font::atlas() {
  Impl& m = *impl_;
  if (!m.texture) {
    m.texture = Texture2D::Create(kAtlasSize, kAtlasSize);
    m.texture->name = "Font Atlas " + path_;
    m.dirty = true;
  }
  if (m.dirty) {
    m.texture->SetPixels32(m.pixels);
    m.texture->Apply(false);
    m.dirty = false;
  }
  return m.texture.get();
}

}  // namespace Engine
