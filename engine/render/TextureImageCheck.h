// Checks made on PNG and JPEG bytes before they reach the image decoder, whose
// library (stb_image 2.27) trusts a few things it should not: a header may
// claim gigabytes, a JPEG Huffman table may claim more codes than its tables
// hold, a JPEG scan may end before its blocks do (see JpegScanCheck), and an
// empty first PNG image-data chunk hands memcpy a null pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class TextureImageCheck {
 public:
  // The largest picture a texture may be decoded into.
  static constexpr std::uint32_t kMaxSide = 16384;
  static constexpr std::uint64_t kMaxPixels = 4096ull * 4096ull;

  // Whether the bytes may be decoded. False with the reason in `why` for a
  // picture that claims too large a size or would make the decoder overrun.
  // Some flaws are harmless once repaired (empty PNG image-data chunks are
  // dropped): then `repaired` receives the bytes to decode instead; it is
  // left empty otherwise. Without `repaired` such bytes are refused.
  static bool Inspect(const std::uint8_t* data, std::size_t size,
                      std::vector<std::uint8_t>* repaired, std::string* why);
};

}  // namespace Engine
