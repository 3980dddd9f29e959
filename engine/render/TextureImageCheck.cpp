#include "engine/render/TextureImageCheck.h"

#include <cstring>

#include "engine/render/JpegScanCheck.h"

namespace Engine {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian16(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 8) | p[1];
}
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (BigEndian16(p) << 16) | BigEndian16(p + 2);
}

bool IsPng(const std::uint8_t* p, std::size_t n) {
  return n >= 8 && std::memcmp(p, kPngSignature, 8) == 0;
}

// Where a JPEG's segments start (just after its start-of-image marker) as the
// decoder finds it: it lets any number of 0xFF fill bytes come first. Zero
// when the data is not a JPEG to the decoder.
std::size_t JpegBody(const std::uint8_t* p, std::size_t n) {
  if (n < 2 || p[0] != 0xFF) return 0;
  std::size_t i = 1;
  while (i < n && p[i] == 0xFF) ++i;
  return i < n && p[i] == 0xD8 ? i + 1 : 0;
}

// The size a PNG or JPEG header claims, when it can be found; otherwise the
// decoder is left to judge the data.
bool ClaimedSize(const std::uint8_t* p, std::size_t n, std::uint32_t& w, std::uint32_t& h) {
  if (IsPng(p, n)) {
    if (n < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    w = BigEndian32(p + 16);
    h = BigEndian32(p + 20);
    return true;
  }
  const std::size_t body = JpegBody(p, n);
  if (body == 0) return false;
  // Segments are walked by their lengths, as the decoder does, so a picture
  // inside a segment (a thumbnail) is not taken for the main one; like the
  // decoder, stray bytes between segments are stepped over.
  std::size_t i = body;
  while (i + 1 < n) {
    const std::uint8_t marker = p[i + 1];
    if (p[i] != 0xFF || marker == 0xFF) {
      ++i;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end of image, start of scan
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > n) return false;
      h = BigEndian16(p + i + 5);
      w = BigEndian16(p + i + 7);
      return true;
    }
    if (i + 4 > n) return false;
    const std::uint32_t length = BigEndian16(p + i + 2);
    if (length < 2) return false;
    i += 2 + length;
  }
  return false;
}

// Every byte pair that the decoder could take for a Huffman table definition
// is read the way it would read it (bytes past the end read as 0), and a
// table claiming more than the 256 codes its arrays hold is refused.
bool HasOversizedHuffmanTable(const std::uint8_t* p, std::size_t n) {
  const std::size_t body = JpegBody(p, n);
  if (body == 0) return false;
  auto at = [&](std::size_t i) -> unsigned { return i < n ? p[i] : 0u; };
  for (std::size_t i = body; i + 1 < n; ++i) {
    if (p[i] != 0xFF || p[i + 1] != 0xC4) continue;
    std::size_t pos = i + 2;
    long remaining = static_cast<long>((at(pos) << 8) | at(pos + 1)) - 2;
    pos += 2;
    while (remaining > 0) {
      const unsigned q = at(pos++);
      if ((q >> 4) > 1 || (q & 15) > 3) break;  // the decoder stops here too
      unsigned codes = 0;
      for (int k = 0; k < 16; ++k) codes += at(pos++);
      if (codes > 256) return true;
      pos += codes;
      remaining -= 17 + static_cast<long>(codes);
    }
  }
  return false;
}

// The decoder copies each image-data chunk into a buffer it allocates on the
// first chunk with data; an empty one before that copies from a null
// pointer. Empty chunks carry nothing, so dropping them changes no pixel.
// Chunks are walked as the decoder walks them; the walk stops where it
// would stop (image end, a chunk running past the data).
// What is wrong with the PNG's chunk lengths, or empty. The format caps a
// chunk at 2^31 - 1 bytes, and the decoder, given a larger one, gives up
// without saying why; it also sizes its image-data buffer from a chunk's
// claimed length before reading the chunk, so a few bytes claiming a chunk of
// gigabytes would allocate them.
std::string ChunkProblem(const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 8; i + 8 <= n;) {
    const std::uint32_t length = BigEndian32(p + i);
    if (length > 0x7FFFFFFFu) return "the picture holds a chunk longer than PNG allows";
    if (std::memcmp(p + i + 4, "IEND", 4) == 0) return {};
    const std::size_t next = i + 12 + static_cast<std::size_t>(length);
    if (next > n)
      return "the picture is cut short: a chunk claims " + std::to_string(length) +
             " bytes, the file ends " + std::to_string(next - n) + " bytes before";
    i = next;
  }
  return {};
}

bool DropEmptyImageChunks(const std::uint8_t* p, std::size_t n, std::vector<std::uint8_t>& out) {
  std::size_t i = 8;
  std::vector<std::pair<std::size_t, std::size_t>> dropped;  // offset, 12 bytes each
  while (i + 8 <= n) {
    const std::uint32_t length = BigEndian32(p + i);
    const bool idat = std::memcmp(p + i + 4, "IDAT", 4) == 0;
    if (idat && length == 0) dropped.push_back({i, 12});
    if (std::memcmp(p + i + 4, "IEND", 4) == 0) break;
    const std::uint64_t next = static_cast<std::uint64_t>(i) + 12 + length;
    if (next > n) break;
    i = static_cast<std::size_t>(next);
  }
  if (dropped.empty()) return false;
  out.clear();
  out.reserve(n);
  std::size_t from = 0;
  for (const auto& [offset, length] : dropped) {
    out.insert(out.end(), p + from, p + offset);
    from = offset + length > n ? n : offset + length;
  }
  out.insert(out.end(), p + from, p + n);
  return true;
}

}  // namespace

bool TextureImageCheck::Inspect(const std::uint8_t* data, std::size_t size,
                                std::vector<std::uint8_t>* repaired, std::string* why) {
  if (repaired) repaired->clear();
  if (!data || size == 0) return true;  // the decoder says what is missing
  std::uint32_t w = 0, h = 0;
  if (ClaimedSize(data, size, w, h) &&
      (w > kMaxSide || h > kMaxSide || static_cast<std::uint64_t>(w) * h > kMaxPixels)) {
    if (why)
      *why = "the picture claims a size of " + std::to_string(w) + "x" + std::to_string(h) +
             ", more than a texture may hold (" + std::to_string(kMaxSide) + " per side, " +
             std::to_string(kMaxPixels) + " pixels)";
    return false;
  }
  if (HasOversizedHuffmanTable(data, size)) {
    if (why) *why = "the picture holds a malformed Huffman table (more than 256 codes)";
    return false;
  }
  if (JpegBody(data, size) != 0) {
    if (std::string problem = JpegScanCheck::Problem(data, size); !problem.empty()) {
      if (why) *why = problem;
      return false;
    }
  }
  if (IsPng(data, size)) {
    if (std::string problem = ChunkProblem(data, size); !problem.empty()) {
      if (why) *why = problem;
      return false;
    }
  }
  std::vector<std::uint8_t> cleaned;
  if (IsPng(data, size) && DropEmptyImageChunks(data, size, cleaned)) {
    if (!repaired) {
      if (why) *why = "the picture holds an empty image-data chunk";
      return false;
    }
    *repaired = std::move(cleaned);
  }
  return true;
}

}  // namespace Engine
