// Pictures built to hit the image decoder's known weak spots must be refused
// (or repaired) before they reach it, with a reason, and leave the texture
// as it was; sound pictures must still load.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureImageCheck.h"

namespace {
using namespace Engine;
using Bytes = std::vector<std::uint8_t>;

// Encodes a small picture as PNG or JPEG, patches single fields in the bytes, and checks what the
// inspection and the texture loader make of the result. The helpers take the bytes by value and
// return the changed copy, so one encoded original serves many cases and each case carries one
// flaw. They find their place by searching for a marker or by fixed offsets in the format. Refused
// pictures go through the texture, to see that it keeps its size; the limit cases go only through
// the inspection.
std::shared_ptr<Texture2D> Pattern() {
  auto t = Texture2D::Create(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      t->SetPixel(x, y, Color(static_cast<float>(x) / 8, static_cast<float>(y) / 4, 0.5f, 1));
  t->Apply();
  return t;
}

void PutBigEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
  // The highest byte goes first, the order PNG uses: 60000 is written as 00 00 EA 60.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::size_t Find(const Bytes& b, const std::string& what, std::size_t from = 0) {
  for (std::size_t i = from; i + what.size() <= b.size(); ++i)
    if (std::equal(what.begin(), what.end(), b.begin() + static_cast<long>(i),
                   [](char c, std::uint8_t u) { return static_cast<std::uint8_t>(c) == u; }))
      return i;
  return std::string::npos;
}

// An empty image-data chunk (length, type, CRC) before the first real one.
Bytes WithEmptyFirstIdat(Bytes png) {
  // The four length bytes stand before the type, so the chunk begins 4 bytes ahead of the name.
  const std::size_t idat = Find(png, "IDAT") - 4;
  const Bytes empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  png.insert(png.begin() + static_cast<long>(idat), empty.begin(), empty.end());
  return png;
}

Bytes WithPngSize(Bytes png, std::uint32_t w, std::uint32_t h) {
  // After the 8-byte signature and the header chunk's length and type, the width is at byte 16 and
  // the height at 20. The chunk's checksum is left as it was, so the pictures at the limit pass
  // only as long as the inspection accepts a stale one.
  PutBigEndian32(png, 16, w);
  PutBigEndian32(png, 20, h);
  return png;
}

Bytes WithJpegSize(Bytes jpg, std::uint16_t w, std::uint16_t h) {
  // The frame header holds the marker, a 2-byte length and a precision byte, then the height and
  // after it the width, each with the high byte first.
  const std::size_t sof = Find(jpg, "\xFF\xC0");
  jpg[sof + 5] = static_cast<std::uint8_t>(h >> 8);
  jpg[sof + 6] = static_cast<std::uint8_t>(h);
  jpg[sof + 7] = static_cast<std::uint8_t>(w >> 8);
  jpg[sof + 8] = static_cast<std::uint8_t>(w);
  return jpg;
}

// The first image-data chunk claims `length` bytes.
Bytes WithChunkLength(Bytes png, std::uint32_t length) {
  PutBigEndian32(png, Find(png, "IDAT") - 4, length);
  return png;
}

// The first Huffman table claims 16 x 255 codes, far more than its 256 slots.
Bytes WithOversizedHuffmanTable(Bytes jpg) {
  // Marker, length and table id take 5 bytes; the 16 counts, one for each code length, follow.
  const std::size_t dht = Find(jpg, "\xFF\xC4");
  for (int k = 0; k < 16; ++k) jpg[dht + 5 + k] = 0xFF;
  return jpg;
}

TEST(TextureImageCheck, DecoderTrapsAreRefusedWithAReasonAndLeaveTheTexture) {
  const auto source = Pattern();
  const Bytes png = source->EncodeToPNG();
  const Bytes jpg = source->EncodeToJPG(90);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpg.empty());
  struct Case {
    const char* label;
    Bytes bytes;
    std::string reason;
  };
  // The 1 x 20000 picture has few pixels and is refused for its side alone. The two chunk lengths
  // differ in kind: the first exceeds the format's limit of 2^31 - 1, the second is allowed by the
  // format but runs past the end of the file.
  const std::vector<Case> cases = {
      {"PNG claiming 2^31 pixels a side", WithPngSize(png, 0x7FFFFFFF, 0x7FFFFFFF),
       "claims a size"},
      {"PNG claiming 60000x60000", WithPngSize(png, 60000, 60000), "claims a size"},
      {"PNG too tall", WithPngSize(png, 1, 20000), "claims a size"},
      {"JPEG claiming 65535x65535", WithJpegSize(jpg, 0xFFFF, 0xFFFF), "claims a size"},
      {"JPEG with an oversized Huffman table", WithOversizedHuffmanTable(jpg), "Huffman"},
      {"PNG chunk longer than the format allows", WithChunkLength(png, 0xFFFFFFEFu), "chunk"},
      {"PNG chunk claiming 2 GB in a short file", WithChunkLength(png, 0x7FFFFFF0u), "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // 3 x 5 differs from the 8 x 4 source, so a load that got partly through would show in the
    // size.
    Texture2D texture(3, 5);
    LogCapture cap;
    EXPECT_FALSE(texture.LoadImage(c.bytes));
    // Exactly one error, so a refusal is not reported a second time further down.
    EXPECT_EQ(cap.Count(LogType::Error), 1u) << cap.Dump();
    EXPECT_TRUE(cap.Contains(LogType::Error, c.reason)) << cap.Dump();
    EXPECT_EQ(texture.width(), 3);
    EXPECT_EQ(texture.height(), 5);
  }
}

TEST(TextureImageCheck, EmptyFirstImageChunkIsDroppedAndThePictureLoads) {
  const auto source = Pattern();
  const Bytes png = WithEmptyFirstIdat(source->EncodeToPNG());
  std::vector<std::uint8_t> repaired;
  std::string why;
  ASSERT_TRUE(TextureImageCheck::Inspect(png.data(), png.size(), &repaired, &why)) << why;
  // Dropping the empty chunk gives back the encoder's own bytes exactly, so nothing else was
  // touched.
  EXPECT_EQ(repaired, source->EncodeToPNG());
  // Without somewhere to put the repair the bytes are refused, not passed on.
  EXPECT_FALSE(TextureImageCheck::Inspect(png.data(), png.size(), nullptr, &why));

  Texture2D texture(1, 1);
  LogCapture cap;
  ASSERT_TRUE(texture.LoadImage(png)) << cap.Dump();
  EXPECT_EQ(texture.RawPixels(), source->RawPixels());
}

TEST(TextureImageCheck, SoundPicturesAtTheLimitPass) {
  const auto source = Pattern();
  struct Case {
    const char* label;
    Bytes bytes;
  };
  // 4096 x 4096 is 2^24 pixels, and 16384 is the longest side. The last two still hold the image
  // data of an 8 x 4 picture, so they are only inspected and not decoded.
  const std::vector<Case> cases = {
      {"PNG", source->EncodeToPNG()},
      {"JPEG", source->EncodeToJPG(75)},
      {"PNG header at the side limit", WithPngSize(source->EncodeToPNG(), 16384, 1)},
      {"PNG header at the pixel limit", WithPngSize(source->EncodeToPNG(), 4096, 4096)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> repaired;
    std::string why;
    EXPECT_TRUE(TextureImageCheck::Inspect(c.bytes.data(), c.bytes.size(), &repaired, &why)) << why;
    // An empty result means that no repair was needed and the original bytes can be used.
    EXPECT_TRUE(repaired.empty());
  }
}

// Found by the texture fuzz target. The first two name a table they never
// define, so the decoder reads table memory it never wrote: with an undefined
// DC table it runs its bit count to -11 and shifts by 35; with an undefined
// quantization table it multiplies by whatever the memory held, and overflows.
// The next two add a DC difference of 32767 block after block, until the
// decoder's int multiplication by the quantization value (baseline) or by the
// scan's 1 << 13 (progressive) overflows. The last refines a progressive
// picture's blocks before any DC scan has cleared them: the decoder then
// steers by memory it never wrote, which no check can follow.
TEST(TextureImageCheck, JpegTheDecoderWouldMisreadIsRefusedNamingThePicture) {
  struct Case {
    const char* file;
    const char* problem;
  };
  for (const Case& c : {
           Case{"jpeg-shift-exponent.jpg", "Huffman DC table 1, which the picture never defines"},
           Case{"jpeg-undefined-quantization-table.jpg",
                "quantization table 0, which the picture never defines"},
           Case{"jpeg-dc-overflow-baseline.jpg", "DC coefficient of 32767 scaled by 65535"},
           Case{"jpeg-dc-overflow-progressive.jpg", "DC coefficient of 32767 scaled by 8192"},
           Case{"jpeg-refinement-before-dc-scan.jpg", "before its first DC scan has set them"},
       }) {
    SCOPED_TRACE(c.file);
    std::ifstream f(std::string(BODYGUARD_TEST_FIXTURES) + "/fixtures/" + c.file, std::ios::binary);
    ASSERT_TRUE(f);
    const Bytes bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Texture2D texture(3, 5);
    texture.name = "star_emoji.jpg";
    LogCapture cap;
    EXPECT_FALSE(texture.LoadImage(bytes));
    EXPECT_EQ(cap.Count(LogType::Error), 1u) << cap.Dump();
    EXPECT_TRUE(cap.Contains(LogType::Error, "'star_emoji.jpg'")) << cap.Dump();
    EXPECT_TRUE(cap.Contains(LogType::Error, c.problem)) << cap.Dump();
    EXPECT_EQ(texture.width(), 3);
  }
}

// The scan walk follows every Huffman code of a picture; sound baseline
// JPEGs of awkward sizes (partial blocks, every quality) must still load.
TEST(TextureImageCheck, SoundJpegsStillDecode) {
  struct Case {
    int width, height, quality;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 90}, {33, 17, 100}, {17, 40, 1}, {64, 24, 75}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " q" +
                 std::to_string(c.quality));
    auto source = Texture2D::Create(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        source->SetPixel(x, y,
                         Color(static_cast<float>((x * 37 + y * 11) % 17) / 16,
                               static_cast<float>(y % 5) / 4, 0.3f, 1));
    Texture2D texture(1, 1);
    LogCapture cap;
    EXPECT_TRUE(texture.LoadImage(source->EncodeToJPG(c.quality))) << cap.Dump();
    EXPECT_EQ(texture.width(), c.width);
    EXPECT_EQ(texture.height(), c.height);
  }
}

// The texture fuzz target's seeds are sound pictures in the variants the
// scan walk models separately (progressive, restart intervals, subsampling,
// grey and CMYK JPEGs; interlaced, palette, 1-bit, grey-alpha and 16-bit
// PNGs). Each must load at the size its name ends in: a walk that refused
// a sound variant would leave that texture white in the game.
TEST(TextureImageCheck, EveryFuzzSeedPictureLoadsAtItsSize) {
  const std::filesystem::path corpus =
      std::filesystem::path(BODYGUARD_TEST_FIXTURES) / "../../../fuzz/corpus/texture_image";
  const std::regex sized(R"(.*_(\d+)x(\d+))");
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, sized)) << "a seed's name ends in its size";
    std::ifstream f(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Texture2D texture(1, 1);
    LogCapture cap;
    EXPECT_TRUE(texture.LoadImage(bytes)) << cap.Dump();
    EXPECT_EQ(texture.width(), std::stoi(m[1]));
    EXPECT_EQ(texture.height(), std::stoi(m[2]));
    ++seen;
  }
  EXPECT_GE(seen, 12);
}

}  // namespace
