// A 2D image with CPU-side pixels that are always readable, uploaded to the
// GPU lazily the first time a frame draws it after Apply().
// Pixel (0, 0) is the bottom-left corner; rows run bottom to top.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace Engine {

// Values as the platform numbers them; pixels are kept as 8-bit RGBA whatever the format.
enum class TextureFormat {
  Alpha8 = 1,
  RGB24 = 3,
  RGBA32 = 4,
  ARGB32 = 5,
  ETC2_RGB = 45,
  ETC2_RGBA8 = 47
};
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D : public Object {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            bool mipChain = false);
  // A 2x2 texture filled with one colour; LoadImage replaces its size.
  Texture2D() : Texture2D(2, 2) {}

  static std::shared_ptr<Texture2D> Create(int width, int height,
                                           TextureFormat format = TextureFormat::RGBA32,
                                           bool mipChain = false);
  // Decodes a PNG or JPEG asset (path relative to the assets root); null, logged, on failure.
  static std::shared_ptr<Texture2D> LoadAsset(const std::string& assetPath);
  // A shared 4x4 opaque white texture.
  static const std::shared_ptr<Texture2D>& whiteTexture();

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int mipmapCount() const { return mipmapCount_; }
  bool isReadable() const { return true; }
  Vec2 texelSize() const {
    return {1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_)};
  }

  // Out-of-range coordinates clamp (or wrap with TextureWrapMode::Repeat).
  Color GetPixel(int x, int y) const;
  // Bilinear sample at normalised coordinates.
  Color GetPixelBilinear(float u, float v) const;
  std::vector<Color> GetPixels() const;
  std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
  std::vector<Color32> GetPixels32() const { return pixels_; }
  const std::vector<Color32>& RawPixels() const { return pixels_; }
  // Out-of-range writes are ignored.
  void SetPixel(int x, int y, Color c);
  // Needs width*height entries; a wrong-size array is logged and ignored.
  void SetPixels(const std::vector<Color>& colors);
  void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
  void SetPixels32(const std::vector<Color32>& colors);
  // Resizes and clears to transparent black.
  bool Reinitialize(int width, int height);
  // Reads a rectangle of RenderTexture::active (or of the last screen frame)
  // into this texture at (destX, destY); call Apply() afterwards.
  bool ReadPixels(Rect source, int destX, int destY);
  // Makes the pixel edits visible to the GPU copy.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

  // PNG or JPEG bytes; replaces size and pixels. False (logged) for bad data.
  bool LoadImage(const std::vector<std::uint8_t>& bytes);
  bool LoadImage(const std::string& bytes);
  // Quality 1..100 (clamped).
  std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;
  std::vector<std::uint8_t> EncodeToPNG() const;

  // Bumped by Apply and LoadImage; the renderer re-uploads when it changes.
  std::uint64_t version() const { return version_; }

 private:
  int width_ = 0, height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  int mipmapCount_ = 1;
  std::vector<Color32> pixels_;
  std::uint64_t version_ = 1;
};

Color32 ToColor32(Color c);
Color ToColor(Color32 c);

}  // namespace Engine
