/*
 * Converts between bottom-row-first Color32 pixels and PNG or JPEG bytes. Decoding and encoding go
 * through stb in memory and turn the rows over on the way, and WritePNG then puts the bytes in a
 * file. The stb implementations are compiled here, so another source file defining the same
 * implementation macros would clash at link time.
 */
#include "engine/render/ImageCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace Engine {
namespace {
// stb may deliver the output in several pieces, so each is added at the end of the vector passed
// as context.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// stb works top row first; we keep the bottom row first.
std::vector<Color32> Flipped(const std::vector<Color32>& pixels, int width, int height) {
  std::vector<Color32> out(pixels.size());
  // With height 3, output rows 0, 1, 2 take input rows 2, 1, 0. Doing it twice restores the input,
  // so decoding and encoding share it.
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[static_cast<std::size_t>(y) * width],
                &pixels[static_cast<std::size_t>(height - 1 - y) * width],
                sizeof(Color32) * static_cast<std::size_t>(width));
  return out;
}

// Has to pass before Flipped, which indexes by width and height alone: 10 pixels declared as 4x3
// would be read past the end.
bool Valid(const std::vector<Color32>& pixels, int width, int height) {
  return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height;
}
}  // namespace

bool ImageCodec::Decode(const std::uint8_t* data, std::size_t size, DecodedImage& out,
                        std::string& error) {
  if (!data || size == 0) {
    error = "no image data";
    return false;
  }
  if (size > static_cast<std::size_t>(INT_MAX)) {
    error = "image data too large";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which the copy into Color32 relies on; the
  // file's own channel count lands in channels.
  stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!decoded) {
    // The decoder leaves some failures without a reason.
    const char* why = stbi_failure_reason();
    error = std::string("not a PNG or JPEG image (") + (why ? why : "unknown reason") + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  std::vector<Color32> top(static_cast<std::size_t>(w) * h);
  std::memcpy(top.data(), decoded, top.size() * sizeof(Color32));
  stbi_image_free(decoded);
  out.pixels = Flipped(top, w, h);
  return true;
}

std::vector<std::uint8_t> ImageCodec::EncodePNG(const std::vector<Color32>& pixels, int width,
                                                int height) {
  std::vector<std::uint8_t> out;
  if (!Valid(pixels, width, height)) return out;
  const auto top = Flipped(pixels, width, height);
  // The last argument is the row stride in bytes: 100 pixels wide gives 400.
  stbi_write_png_to_func(&Append, &out, width, height, 4, top.data(), width * 4);
  return out;
}

std::vector<std::uint8_t> ImageCodec::EncodeJPG(const std::vector<Color32>& pixels, int width,
                                                int height, int quality) {
  std::vector<std::uint8_t> out;
  if (!Valid(pixels, width, height)) return out;
  const auto top = Flipped(pixels, width, height);
  // JPEG stores no alpha, so it is dropped. Quality 0 becomes 1 and 150 becomes 100.
  stbi_write_jpg_to_func(&Append, &out, width, height, 4, top.data(), std::clamp(quality, 1, 100));
  return out;
}

bool ImageCodec::WritePNG(const std::string& path, const std::vector<Color32>& pixels, int width,
                          int height, std::string& error) {
  // Encoding comes before opening, so pixels that fail the size check do not truncate an existing
  // file.
  const auto bytes = EncodePNG(pixels, width, height);
  if (bytes.empty()) {
    error = "nothing to write";
    return false;
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "cannot open '" + path + "' for writing";
    return false;
  }
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace Engine
