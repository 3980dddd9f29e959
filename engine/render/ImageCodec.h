// PNG and JPEG decoding and encoding (stb) for textures and screenshots.
// The one place the stb image implementations are compiled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<Color32> pixels;  // bottom row first
};

class ImageCodec {
 public:
  // False with a reason for data that is not a PNG or JPEG image.
  static bool Decode(const std::uint8_t* data, std::size_t size, DecodedImage& out,
                     std::string& error);
  // `pixels` bottom row first, width*height entries.
  static std::vector<std::uint8_t> EncodePNG(const std::vector<Color32>& pixels, int width,
                                             int height);
  static std::vector<std::uint8_t> EncodeJPG(const std::vector<Color32>& pixels, int width,
                                             int height, int quality);
  static bool WritePNG(const std::string& path, const std::vector<Color32>& pixels, int width,
                       int height, std::string& error);
};

}  // namespace Engine
