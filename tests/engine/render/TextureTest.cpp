// Texture pixels, PNG and JPEG encoding and decoding, and misuse.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace {
using namespace Engine;

// Smooth gradients survive JPEG well; a hard-edged pattern would not.
std::shared_ptr<Texture2D> Gradient(int w, int h) {
  auto t = Texture2D::Create(w, h);
  // Red grows with x and green with y, so a swapped or flipped axis would show up as a large
  // error.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel(x, y, Color(static_cast<float>(x) / w, static_cast<float>(y) / h, 0.5f, 1));
  return t;
}

TEST(Texture2D, JpegRoundTripStaysWithinTolerance) {
  auto grad = Gradient(64, 32);
  const Texture2D& src = *grad;
  const auto jpg = src.EncodeToJPG(90);
  ASSERT_FALSE(jpg.empty());
  // Every JPEG file starts with the bytes FF D8.
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(jpg));
  ASSERT_EQ(back.width(), 64);
  ASSERT_EQ(back.height(), 32);
  float worst = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const Color a = src.GetPixel(x, y), b = back.GetPixel(x, y);
      // Keeps the largest error of any colour channel at any pixel. Alpha is left out because JPEG
      // does not store it.
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  // 0.06 is about 15 steps of 255.
  EXPECT_LT(worst, 0.06f);
}

TEST(Texture2D, LowerJpegQualityGivesSmallerFiles) {
  auto src = Gradient(64, 64);
  EXPECT_LT(src->EncodeToJPG(10).size(), src->EncodeToJPG(95).size());
  // Out-of-range qualities are clamped, not refused.
  EXPECT_FALSE(src->EncodeToJPG(0).empty());
  EXPECT_FALSE(src->EncodeToJPG(500).empty());
}

TEST(Texture2D, PngRoundTripIsExactAndKeepsTheBottomRowFirst) {
  Texture2D src(3, 2);
  // The six colours fill the bottom row first, so (0, 0) is entry 0 and (2, 1) is entry 1 * 3 + 2
  // = 5. The fully transparent white must come back as white, which it would not if colours were
  // multiplied by alpha on the way.
  src.SetPixels32({{255, 0, 0, 255},
                   {0, 255, 0, 255},
                   {0, 0, 255, 255},
                   {10, 20, 30, 40},
                   {255, 255, 255, 0},
                   {1, 2, 3, 4}});
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(src.EncodeToPNG()));
  EXPECT_EQ(back.GetPixels32(), src.GetPixels32());
  EXPECT_EQ(ToColor32(back.GetPixel(0, 0)), (Color32{255, 0, 0, 255}));  // bottom-left
  EXPECT_EQ(ToColor32(back.GetPixel(2, 1)), (Color32{1, 2, 3, 4}));      // top-right
}

TEST(Texture2D, BadImageDataIsRefusedAndLeavesTheTexture) {
  Texture2D t(4, 4);
  // A marked pixel shows that the contents, and not just the size, survive the refused loads.
  t.SetPixel(1, 1, Color::Red());
  LogCapture cap;
  EXPECT_FALSE(t.LoadImage(std::string("not an image at all")));
  EXPECT_FALSE(t.LoadImage(std::vector<std::uint8_t>{}));
  EXPECT_TRUE(cap.Contains(LogType::Error, "LoadImage"));
  EXPECT_EQ(t.width(), 4);
  EXPECT_EQ(t.GetPixel(1, 1), Color::Red());
}

TEST(Texture2D, PixelAccessMisuseIsLoggedAndIgnored) {
  Texture2D t(4, 2);
  const auto before = t.GetPixels32();
  LogCapture cap;
  // Three colours cannot fill the 8 pixels of a 4 x 2 texture.
  t.SetPixels(std::vector<Color>(3, Color::Red()));
  EXPECT_TRUE(cap.Contains(LogType::Error, "SetPixels"));
  // The 16 colours do match the 4 x 4 block, but at (2, 1) it reaches past both the right and the
  // top edge, and nothing is written, not even the part that would fit.
  t.SetPixels(2, 1, 4, 4, std::vector<Color>(16, Color::Red()));
  EXPECT_EQ(t.GetPixels32(), before);
  t.SetPixel(-1, 0, Color::Red());
  t.SetPixel(4, 0, Color::Red());
  EXPECT_EQ(t.GetPixels32(), before);
  // Columns 3 and 4 are asked for and the last one is 3, so the block read returns nothing. Unlike
  // a single pixel read, it does not clamp.
  EXPECT_TRUE(t.GetPixels(3, 0, 2, 1).empty());
  // Reads outside clamp to the edge.
  t.SetPixel(3, 1, Color::Blue());
  // (10, 10) clamps to (3, 1), the pixel just set.
  EXPECT_EQ(t.GetPixel(10, 10), Color::Blue());
}

TEST(Texture2D, MipChainCountsLevels) {
  // The longer side decides: halving 256 down to 1 gives 9 levels, while the shorter side reaches
  // 1 earlier and stays there.
  EXPECT_EQ(Texture2D(256, 64, TextureFormat::RGBA32, true).mipmapCount(), 9);
  EXPECT_EQ(Texture2D(256, 64, TextureFormat::RGBA32, false).mipmapCount(), 1);
}

TEST(Sprite, UvCoversItsRectOfTheTexture) {
  auto tex = Texture2D::Create(200, 100);
  auto s = Sprite::Create(tex, Rect{50, 0, 100, 50}, {0.5f, 0}, 50);
  // The rectangle is divided by the texture size: 50/200, 0/100, 100/200 and 50/100.
  EXPECT_EQ(s->uv(), (Rect{0.25f, 0, 0.5f, 0.5f}));
  // At 50 pixels per unit, 100 x 50 pixels become 2 x 1 units.
  EXPECT_EQ(s->worldSize(), Vec2(2, 1));
  EXPECT_EQ(Sprite::Create(tex)->rect, (Rect{0, 0, 200, 100}));
}

TEST(RenderTarget, CopiesAndReadBackWorkOnTheCpuBuffer) {
  auto rt = RenderTexture::Create(8, 4);
  rt->Fill(Color::Green());
  // One odd pixel at the origin shows where each copy places its first pixel; on plain green a
  // shifted copy would look the same.
  rt->pixels()[0] = {9, 8, 7, 255};
  Texture2D whole(8, 4);
  ASSERT_TRUE(Graphics::CopyTexture(rt.get(), &whole));
  EXPECT_EQ(whole.GetPixels32(), rt->pixels());

  Texture2D part(2, 2);
  ASSERT_TRUE(Graphics::CopyTexture(rt.get(), IntRect{0, 0, 2, 2}, &part, 0, 0));
  EXPECT_EQ(ToColor32(part.GetPixel(0, 0)), (Color32{9, 8, 7, 255}));

  RenderTexture::active = rt;
  Texture2D read(4, 4);
  // The last two arguments are the place in the destination, so the source's origin pixel arrives
  // at (2, 2).
  ASSERT_TRUE(Graphics::ReadPixels(&read, Rect{0, 0, 2, 2}, 2, 2));
  EXPECT_EQ(ToColor32(read.GetPixel(2, 2)), (Color32{9, 8, 7, 255}));
  RenderTexture::active = nullptr;

  LogCapture cap;
  // The 4 x 4 block at (6, 2) would end at column 10 and row 6, beyond the 8 x 4 source.
  EXPECT_FALSE(Graphics::CopyTexture(rt.get(), IntRect{6, 2, 4, 4}, &part, 0, 0));
  EXPECT_TRUE(cap.Contains(LogType::Error, "does not fit"));
}

}  // namespace
