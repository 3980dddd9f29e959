/*
 * Checks the texture helpers: mip sizes and averaged mip levels, cell painting, clearing, copying,
 * sprites and reading render targets back. The tests build small textures, call one helper and
 * compare pixels through Same or plain properties. Rejected input is checked through LogCapture,
 * along with a null result or untouched pixels. The read-back test also puts its own target in the
 * static RenderTexture::active, to see that the helpers leave it as they found it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Z_External/KorvaneFramework/utils/GraphicsHelper.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Runtime.h"

using Engine::Color;
using Engine::Texture2D;
using Engine::Vec2Int;
using Korvane::Helper::GraphicsHelper;

namespace {

// Both colours go through ToColor32 first, so they are compared at that type's precision and not
// as raw floats.
bool Same(Color a, Color b) { return Engine::ToColor32(a) == Engine::ToColor32(b); }

TEST(GraphicsHelper, CompressedFormatValues) {
  EXPECT_EQ(GraphicsHelper::GetCompressedFormatARGB(), 47);
  EXPECT_EQ(GraphicsHelper::GetCompressedFormatRGB(), 45);
}

TEST(GraphicsHelper, MipSizes) {
  Texture2D tex(256, 64);
  struct Case {
    int level;
    Vec2Int size;
  };
  // Each level halves both sides, with a floor of 1: at level 7, 256 becomes 2 while 64 would
  // reach 0 and stays 1. Level 32 gives the full size again and 33 equals level 1, so the level
  // counts modulo 32 here.
  for (Case c : {Case{0, {256, 64}}, Case{1, {128, 32}}, Case{6, {4, 1}}, Case{7, {2, 1}},
                 Case{9, {1, 1}}, Case{32, {256, 64}}, Case{33, {128, 32}}})
    EXPECT_EQ(GraphicsHelper::GetMipMapSize(tex, c.level), c.size) << c.level;
}

TEST(GraphicsHelper, MipTextureHoldsTheAveragedLevel) {
  Texture2D tex(4, 2, Engine::TextureFormat::RGBA32, true);
  ASSERT_GE(tex.mipmapCount(), 2);
  // Left half red, right half blue: each 2 x 2 block has one colour, so averaging level 0 into the
  // 2 x 1 level must give pure red and pure blue.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) tex.SetPixel(x, y, x < 2 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
  auto mip = GraphicsHelper::GetMipMapTexture(tex, 1);
  ASSERT_NE(mip, nullptr);
  EXPECT_EQ(mip->width(), 2);
  EXPECT_EQ(mip->height(), 1);
  // The result has its own format, not the RGBA32 of the source.
  EXPECT_EQ(mip->format(), Engine::TextureFormat::ARGB32);
  EXPECT_TRUE(Same(mip->GetPixel(0, 0), Color(1, 0, 0, 1)));
  EXPECT_TRUE(Same(mip->GetPixel(1, 0), Color(0, 0, 1, 1)));
}

TEST(GraphicsHelper, MipLevelBeyondTheChainIsReported) {
  Texture2D tex(8, 8);  // no mip chain: one level
  Engine::LogCapture cap;
  EXPECT_EQ(GraphicsHelper::GetMipMapTexture(tex, 1), nullptr);
  EXPECT_TRUE(
      cap.Contains(Engine::LogType::Error,
                   "<GraphicsHelper>Unable to retrieve mip level 1 [Texture MipMap Count : 1"));
}

TEST(GraphicsHelper, ChangePixelColorPaintsOneCell) {
  Texture2D tex(64, 64);
  GraphicsHelper::ClearTexture(tex, Color::Black());
  // The position counts cells of 2 x 2 pixels: cell 31 starts at pixel 31 * 2 = 62 and ends at 63,
  // the last one in the texture.
  GraphicsHelper::ChangePixelColor(tex, Vec2Int(31, 31), Color::Red(), 2, 2, true);
  // The scan starts two pixels before the cell, so paint spilling over its lower or left edge
  // would show.
  for (int y = 60; y < 64; ++y)
    for (int x = 60; x < 64; ++x)
      EXPECT_EQ(Same(tex.GetPixel(x, y), Color::Red()), x >= 62 && y >= 62) << x << "," << y;
}

TEST(GraphicsHelper, ChangePixelColorReportsBadCellsAndSamples) {
  Texture2D tex(64, 64);
  tex.name = "Canvas";
  GraphicsHelper::ClearTexture(tex, Color::Black());
  Engine::LogCapture cap;
  // Cell 32 starts at pixel 64, one past the last column; the message reports that pixel position,
  // not the cell.
  GraphicsHelper::ChangePixelColor(tex, Vec2Int(32, 0), Color::Red(), 2, 2);
  EXPECT_TRUE(
      cap.Contains(Engine::LogType::Error,
                   "<GraphicsUtils>Out of bounds position : (64, 0) for the texture: Canvas"));
  // 64 is not divisible by 3, so the cells would not fill the width evenly.
  GraphicsHelper::ChangePixelColor(tex, Vec2Int(0, 0), Color::Red(), 3, 2);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error,
                           "<GraphicsUtils>Error on sampling size for the texture Canvas"));
  EXPECT_TRUE(cap.Contains("Samples : [3, 2] : Size :(64,64)"));
  GraphicsHelper::ChangePixelColor(tex, Vec2Int(0, 0), Color::Red(), 0, 1);
  // One error for each of the three calls, the zero sample size included; the pixel below is still
  // black, so a rejected call paints nothing.
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 3u);
  EXPECT_TRUE(Same(tex.GetPixel(0, 0), Color::Black()));
}

TEST(GraphicsHelper, BoundsClearAndCopy) {
  Texture2D small(2, 3), large(4, 2);
  EXPECT_TRUE(GraphicsHelper::IsInBounds(small, Vec2Int(1, 2)));
  EXPECT_FALSE(GraphicsHelper::IsInBounds(small, Vec2Int(2, 0)));
  EXPECT_FALSE(GraphicsHelper::IsInBounds(small, Vec2Int(0, -1)));
  GraphicsHelper::ClearTexture(small, Color::Green());
  GraphicsHelper::ClearTexture(large, Color::Blue());
  // The destination comes first. The sizes 4 x 2 and 2 x 3 share only 2 x 2 pixels, so column 2
  // keeps its blue.
  GraphicsHelper::CopyTexture(large, small);  // a 2 x 2 block at the origin
  EXPECT_TRUE(Same(large.GetPixel(0, 0), Color::Green()));
  EXPECT_TRUE(Same(large.GetPixel(1, 1), Color::Green()));
  EXPECT_TRUE(Same(large.GetPixel(2, 0), Color::Blue()));
}

TEST(GraphicsHelper, SpriteCoversTheTexture) {
  auto tex = Texture2D::Create(32, 16);
  auto sprite = GraphicsHelper::CreateSpriteOnTexture(tex);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture, tex);
  EXPECT_EQ(sprite->rect, (Engine::Rect{0, 0, 32, 16}));
  EXPECT_EQ(sprite->pivot, Engine::Vec2(0.5f, 0.5f));
}

TEST(GraphicsHelper, RenderTargetsReadBack) {
  Engine::Runtime rt;
  auto target = Engine::RenderTexture::Create(8, 4);
  target->Fill(Color::Red());
  // A different active target is set beforehand, so a helper that switches targets and fails to
  // switch back is noticed.
  auto previous = Engine::RenderTexture::Create(2, 2);
  Engine::RenderTexture::active = previous;

  auto fast = GraphicsHelper::FetchRenderTargetFast(target);
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(fast->width(), 8);
  EXPECT_EQ(fast->format(), Engine::TextureFormat::ARGB32);
  EXPECT_EQ(fast->mipmapCount(), 1);
  EXPECT_TRUE(Same(fast->GetPixel(7, 3), Color::Red()));

  // The rectangle is x, y, width, height: the result is 3 x 2, not the full 8 x 4.
  auto region = GraphicsHelper::FetchRenderTargetFast(target, Engine::IntRect{2, 1, 3, 2});
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->width(), 3);
  EXPECT_EQ(region->height(), 2);

  auto read = GraphicsHelper::FetchRenderTarget(target);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->format(), Engine::TextureFormat::RGBA32);
  EXPECT_GT(read->mipmapCount(), 1);
  EXPECT_TRUE(Same(read->GetPixel(0, 0), Color::Red()));
  EXPECT_EQ(Engine::RenderTexture::active, previous);

  // This region ends exactly at the right and top edges (4 + 4 = 8, 0 + 4 = 4); pixel coordinates
  // in the result count from the region's corner.
  auto readRegion = GraphicsHelper::FetchRenderTarget(target, Engine::IntRect{4, 0, 4, 4});
  ASSERT_NE(readRegion, nullptr);
  EXPECT_EQ(readRegion->width(), 4);
  EXPECT_TRUE(Same(readRegion->GetPixel(3, 3), Color::Red()));
  EXPECT_EQ(Engine::RenderTexture::active, previous);
  // The active target is static and would otherwise carry over into later tests.
  Engine::RenderTexture::active = nullptr;
}

}  // namespace
