// Walks a JPEG's scans the way the image decoder (stb_image 2.27) reads them,
// Huffman code by code, to find image data that ends before its blocks do.
// The decoder stops taking bytes at the marker that ends a scan; asked for
// more bits than it holds then, its bit count goes negative and its next
// refill shifts by more than 31 bits (undefined behaviour). A sound file
// never asks for bits its scan does not hold, so such a file is refused.
// The walk also refuses scans that use a table the picture never defines, DC
// values that outgrow the 16 bits a sound picture's fit in (the decoder would
// overflow an int scaling them), and progressive scans of blocks no first DC
// scan has cleared (the decoder would steer by memory it never wrote).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

class JpegScanCheck {
 public:
  // Empty when the decoder can read every scan of `p` within its data (or
  // refuses the data itself, with its own reason); otherwise what is wrong.
  static std::string Problem(const std::uint8_t* p, std::size_t n);
};

}  // namespace Engine
