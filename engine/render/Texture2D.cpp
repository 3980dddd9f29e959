/*
 * Holds a texture's pixels as one row-major array of 8-bit colours and offers reading, editing,
 * loading and encoding on it. Float colours are converted at the boundary by ToColor32 and
 * ToColor. Pixel setters change the array alone, and Apply then raises the version that marks the
 * edit. Reinitialize and LoadImage replace size and pixels together and raise the version
 * themselves. The array holds width times height entries throughout, which the index arithmetic
 * relies on.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/TextureImageCheck.h"
#include "engine/scene/Assets.h"

namespace Engine {
namespace {
// Clamps, then rounds to nearest: 1.5 gives 255, and 0.5 gives 127.5, stored as 128. A colour read
// back can therefore differ slightly from the one written.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Counts levels down to 1x1, halving each side and holding it at 1. For 8x2 the levels are 8x2,
// 4x1, 2x1 and 1x1, so the result is 4.
int MipCount(int w, int h) {
  int n = 1;
  while (w > 1 || h > 1) {
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    ++n;
  }
  return n;
}
}  // namespace

Color32 ToColor32(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
Color ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
  // Tests the arguments, since the members were already raised to at least 1. A bad size is logged
  // but still yields a usable texture.
  if (width < 1 || height < 1) Debug::LogError("Texture2D: size must be at least 1x1");
  mipmapCount_ = mipChain ? MipCount(width_, height_) : 1;
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32{205, 205, 205, 255});
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format,
                                             bool mipChain) {
  return std::make_shared<Texture2D>(width, height, format, mipChain);
}

std::shared_ptr<Texture2D> Texture2D::LoadAsset(const std::string& assetPath) {
  std::string error;
  const std::optional<std::string> bytes = Assets::ReadText(assetPath, &error, FileKind::Texture);
  if (!bytes) {
    Debug::LogError("Texture2D: cannot read the picture '" + assetPath + "' (" + error +
                    "); check that the file exists in the assets folder or pass --assets");
    return nullptr;
  }
  auto t = std::make_shared<Texture2D>(2, 2);
  // The 2x2 size is a placeholder that LoadImage replaces. The name is set first so that a
  // decoding error names the asset.
  t->name = assetPath;
  if (!t->LoadImage(*bytes)) return nullptr;
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  // Built once and shared, so an edit to its pixels shows for every user. The 16 entries match
  // 4x4; SetPixels32 would reject another count.
  static const std::shared_ptr<Texture2D> white = [] {
    auto t = std::make_shared<Texture2D>(4, 4);
    t->name = "white";
    t->SetPixels32(std::vector<Color32>(16, Color32{255, 255, 255, 255}));
    return t;
  }();
  return white;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (wrapMode == TextureWrapMode::Repeat) {
    // The remainder of a negative number is negative in C++, hence the added width. For x = -1 and
    // width 4: -1 % 4 is -1, plus 4 is 3, the last column.
    x = ((x % width_) + width_) % width_;
    y = ((y % height_) + height_) % height_;
  } else {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
  }
  return ToColor(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Pixel centres lie at half steps, so 0.5 is subtracted. With width 4, u = 0.5 gives fx = 1.5,
  // an even blend of columns 1 and 2.
  const float fx = u * static_cast<float>(width_) - 0.5f,
              fy = v * static_cast<float>(height_) - 0.5f;
  // Uses floor because a cast alone rounds toward zero. At u = 0, fx is -0.5, so x0 is -1 and tx
  // 0.5; GetPixel then clamps or wraps column -1.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  auto mix = [](Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
  };
  return mix(mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx),
             mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx), ty);
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int bw, int bh) const {
  // A block must fit entirely; it is neither clipped nor wrapped. A zero-sized block inside the
  // texture passes and gives an empty result.
  if (x < 0 || y < 0 || bw < 0 || bh < 0 || x + bw > width_ || y + bh > height_) {
    Debug::LogError("Texture2D.GetPixels: block is outside the texture");
    return {};
  }
  std::vector<Color> out;
  out.reserve(static_cast<std::size_t>(bw) * bh);
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i)
      out.push_back(ToColor(pixels_[static_cast<std::size_t>(y + j) * width_ + x + i]));
  return out;
}

void Texture2D::SetPixel(int x, int y, Color c) {
  // Unlike GetPixel, writes ignore the wrap mode.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = ToColor32(c);
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
  SetPixels(0, 0, width_, height_, colors);
}

void Texture2D::SetPixels(int x, int y, int bw, int bh, const std::vector<Color>& colors) {
  if (x < 0 || y < 0 || bw < 0 || bh < 0 || x + bw > width_ || y + bh > height_) {
    Debug::LogError("Texture2D.SetPixels: block is outside the texture");
    return;
  }
  if (colors.size() != static_cast<std::size_t>(bw) * bh) {
    Debug::LogError("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for a " +
                    std::to_string(bw) + "x" + std::to_string(bh) + " block");
    return;
  }
  // `colors` is packed by block width, the texture by its own width. For a 3-wide block at (2, 1)
  // in an 8-wide texture, i = 1 and j = 1 copy entry 4 to pixel 19.
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i)
      pixels_[static_cast<std::size_t>(y + j) * width_ + x + i] =
          ToColor32(colors[static_cast<std::size_t>(j) * bw + i]);
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
  if (colors.size() != pixels_.size()) {
    Debug::LogError("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours for " +
                    std::to_string(pixels_.size()) + " pixels");
    return;
  }
  // The size check above keeps the array matched to the dimensions. The version stays as it is
  // until Apply.
  pixels_ = colors;
}

bool Texture2D::Reinitialize(int width, int height) {
  // Checked before anything is assigned, so a refused size leaves the texture unchanged.
  if (width < 1 || height < 1) {
    Debug::LogError("Texture2D.Reinitialize: size must be at least 1x1");
    return false;
  }
  width_ = width;
  height_ = height;
  // A count above 1 means the texture has a mip chain, whose length must follow the new size.
  if (mipmapCount_ > 1) mipmapCount_ = MipCount(width_, height_);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32{0, 0, 0, 0});
  ++version_;
  return true;
}

bool Texture2D::ReadPixels(Rect source, int destX, int destY) {
  return Graphics::ReadPixels(this, source, destX, destY);
}

// Both arguments are ignored; the call only raises the version.
void Texture2D::Apply(bool /*updateMipmaps*/, bool /*makeNoLongerReadable*/) {
  // Pixels stay readable on the CPU: screenshots and tests read them back.
  ++version_;
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes) {
  const std::string what = name.empty() ? std::string("the image") : "'" + name + "'";
  const std::string advice =
      "; the texture keeps its previous pixels. Save the picture again as "
      "a PNG or JPEG of at most " +
      std::to_string(TextureImageCheck::kMaxSide) + " pixels a side.";
  std::vector<std::uint8_t> repaired;
  std::string error;
  // Runs before the decoder, so a header claiming an oversized picture is refused before decoding
  // starts. `repaired` is filled only when empty image-data chunks had to be dropped; otherwise it
  // stays empty and the original bytes are decoded.
  if (!TextureImageCheck::Inspect(bytes.data(), bytes.size(), &repaired, &error)) {
    Debug::LogError("Texture2D.LoadImage: cannot decode " + what + ": " + error + advice);
    return false;
  }
  const std::vector<std::uint8_t>& input = repaired.empty() ? bytes : repaired;
  // Decoding goes into a separate image, and the members are assigned only after it succeeds. This
  // is what lets the error text promise that the previous pixels are kept.
  DecodedImage img;
  if (!ImageCodec::Decode(input.data(), input.size(), img, error)) {
    Debug::LogError("Texture2D.LoadImage: cannot decode " + what + ": " + error + advice);
    return false;
  }
  width_ = img.width;
  height_ = img.height;
  if (mipmapCount_ > 1) mipmapCount_ = MipCount(width_, height_);
  pixels_ = std::move(img.pixels);
  ++version_;
  return true;
}

bool Texture2D::LoadImage(const std::string& bytes) {
  // Copies the string into unsigned bytes, as the other overload expects; a char of -1 becomes
  // 255.
  return LoadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
  return ImageCodec::EncodeJPG(pixels_, width_, height_, quality);
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  return ImageCodec::EncodePNG(pixels_, width_, height_);
}

}  // namespace Engine
