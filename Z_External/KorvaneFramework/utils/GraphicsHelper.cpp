/*
 * Reads mip levels and render targets into new textures, paints or copies pixels on existing ones,
 * and wraps a texture in a sprite. Every texture it creates is handed back through a shared
 * pointer, and the class keeps no state between calls. Requests the code rejects end in a null
 * result or an unchanged texture, with a log entry for a bad mip level, sample size or cell
 * position. Pixel writes go through SetPixel or SetPixels and are followed by Apply, except in
 * CopyTexture and, by default, ChangePixelColor, where the caller decides when to apply.
 */
#include "Z_External/KorvaneFramework/utils/GraphicsHelper.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace Korvane::Helper {

using Engine::Color;
using Engine::Texture2D;
using Engine::Vec2Int;

namespace {

std::string TextForm(const Texture2D& texture) { return texture.name + " (Engine.Texture2D)"; }
std::string TextForm(Vec2Int v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// The next mip level: each pixel the mean of the (up to) 2 x 2 block above it.
std::vector<Color> HalveLevel(const std::vector<Color>& src, int w, int h, int& outW, int& outH) {
  // Halving rounds down but stops at 1, so a 10 x 1 level becomes 5 x 1 and a long, thin texture
  // keeps shrinking along its longer side.
  outW = std::max(1, w >> 1);
  outH = std::max(1, h >> 1);
  std::vector<Color> dst(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH));
  for (int y = 0; y < outH; ++y)
    for (int x = 0; x < outW; ++x) {
      Color sum(0, 0, 0, 0);
      int n = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          // The clamp matters when a side is already 1 pixel: the second sample then reads the
          // same row or column again. Four samples are therefore taken in every case, and the mean
          // stays correctly weighted.
          const int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
          const Color& c = src[static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(sx)];
          sum.r += c.r;
          sum.g += c.g;
          sum.b += c.b;
          sum.a += c.a;
          ++n;
        }
      const float inv = 1.0f / static_cast<float>(n);
      dst[static_cast<std::size_t>(y) * static_cast<std::size_t>(outW) +
          static_cast<std::size_t>(x)] = Color(sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv);
    }
  return dst;
}

}  // namespace

Vec2Int GraphicsHelper::GetMipMapSize(const Texture2D& texture, int mipLevel) {
  // Masking keeps the shift within the 0 to 31 range that a 32-bit int allows. A 256 x 64 texture
  // at level 7 gives 2 x 1, since 64 >> 7 is 0 and is raised to 1. Level 32 wraps round to level
  // 0.
  const int shift = mipLevel & 31;
  return {std::max(1, texture.width() >> shift), std::max(1, texture.height() >> shift)};
}

std::shared_ptr<Texture2D> GraphicsHelper::GetMipMapTexture(const Texture2D& baseTexture,
                                                            int mipLevel, bool useMipMap) {
  // Valid levels run from 0 to mipmapCount() - 1. Level 0 passes and yields a copy of the base,
  // because the halving loop below then runs zero times.
  if (mipLevel < 0 || mipLevel >= baseTexture.mipmapCount()) {
    Log::LogMsg(Log::eError, "GraphicsHelper",
                "Unable to retrieve mip level " + std::to_string(mipLevel) +
                    " [Texture MipMap Count : " + std::to_string(baseTexture.mipmapCount()));
    return nullptr;
  }
  // The engine keeps the base level only; the chain is rebuilt on the CPU.
  int w = baseTexture.width(), h = baseTexture.height();
  std::vector<Color> pixels = baseTexture.GetPixels();
  for (int level = 0; level < mipLevel; ++level) {
    int nw = 0, nh = 0;
    // Each pass feeds on the previous level, so w and h must be updated only after the call that
    // still reads them. A 10 x 4 base asked for level 2 goes to 5 x 2 and then 2 x 1, the same
    // size GetMipMapSize reports.
    pixels = HalveLevel(pixels, w, h, nw, nh);
    w = nw;
    h = nh;
  }
  // Created only now, because w and h have to be the size of the final level for the pixel buffer
  // to match. useMipMap concerns the new texture's own mips, not the level being extracted.
  auto mip = Texture2D::Create(w, h, Engine::TextureFormat::ARGB32, useMipMap);
  mip->SetPixels(pixels);
  mip->Apply();
  return mip;
}

std::shared_ptr<Texture2D> GraphicsHelper::FetchRenderTargetFast(
    const std::shared_ptr<Engine::RenderTexture>& renderTexture) {
  if (!renderTexture) return nullptr;
  auto tex = Texture2D::Create(renderTexture->width(), renderTexture->height(),
                               Engine::TextureFormat::ARGB32, false);
  // Unlike FetchRenderTarget, this goes through Graphics::CopyTexture and leaves
  // RenderTexture::active alone.
  Engine::Graphics::CopyTexture(renderTexture.get(), tex.get());
  return tex;
}

std::shared_ptr<Texture2D> GraphicsHelper::FetchRenderTargetFast(
    const std::shared_ptr<Engine::RenderTexture>& renderTexture, Engine::IntRect rectToFetch) {
  if (rectToFetch.width < 1 || rectToFetch.height < 1) return nullptr;
  auto tex = Texture2D::Create(rectToFetch.width, rectToFetch.height, Engine::TextureFormat::ARGB32,
                               false);
  // When the copy reports failure, the texture just created is released on return, so the caller
  // gets null rather than a texture without the requested content.
  if (!Engine::Graphics::CopyTexture(renderTexture.get(), rectToFetch, tex.get(), 0, 0))
    return nullptr;
  return tex;
}

std::shared_ptr<Texture2D> GraphicsHelper::FetchRenderTarget(
    const std::shared_ptr<Engine::RenderTexture>& renderTexture) {
  // Checked here because the full rectangle is built from the target's own width and height.
  if (!renderTexture) return nullptr;
  return FetchRenderTarget(renderTexture,
                           Engine::IntRect{0, 0, renderTexture->width(), renderTexture->height()});
}

std::shared_ptr<Texture2D> GraphicsHelper::FetchRenderTarget(
    const std::shared_ptr<Engine::RenderTexture>& renderTexture, Engine::IntRect rectToFetch) {
  if (rectToFetch.width < 1 || rectToFetch.height < 1) return nullptr;
  auto tex =
      Texture2D::Create(rectToFetch.width, rectToFetch.height, Engine::TextureFormat::RGBA32, true);
  // Held by value, so the previously active target stays alive and can be put back after active is
  // overwritten. The read and the Apply both happen before it is restored.
  const std::shared_ptr<Engine::RenderTexture> previous = Engine::RenderTexture::active;
  Engine::RenderTexture::active = renderTexture;
  Engine::Graphics::ReadPixels(
      tex.get(),
      Engine::Rect{static_cast<float>(rectToFetch.x), static_cast<float>(rectToFetch.y),
                   static_cast<float>(rectToFetch.width), static_cast<float>(rectToFetch.height)},
      0, 0);
  tex->Apply();
  Engine::RenderTexture::active = previous;
  return tex;
}

std::shared_ptr<Engine::Sprite> GraphicsHelper::CreateSpriteOnTexture(
    const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return nullptr;
  return Engine::Sprite::Create(texture,
                                Engine::Rect{0, 0, static_cast<float>(texture->width()),
                                             static_cast<float>(texture->height())},
                                Engine::Vec2(0.5f, 0.5f));
}

// Treats the texture as a grid of cells and fills one of them. With 8 x 8 samples on a 64 x 64
// texture, cell (2, 3) starts at pixel (16, 24) and covers x 16 to 23 and y 24 to 31. Leaving
// applyChanges false lets a caller paint many cells and apply once at the end.
void GraphicsHelper::ChangePixelColor(Texture2D& texture, Vec2Int pixelPos, Color colour,
                                      int pixelSampleX, int pixelSampleY, bool applyChanges) {
  const int width = texture.width(), height = texture.height();
  // A sample size below 1 cannot divide the texture either.
  if (pixelSampleX < 1 || pixelSampleY < 1 || width % pixelSampleX != 0 ||
      height % pixelSampleY != 0) {
    Log::LogMsg(Log::eError, "GraphicsUtils",
                "Error on sampling size for the texture " + TextForm(texture) + "Samples : [" +
                    std::to_string(pixelSampleX) + ", " + std::to_string(pixelSampleY) +
                    "] : Size :(" + std::to_string(width) + "," + std::to_string(height) + ")");
    return;
  }
  const Vec2Int p(pixelPos.x * pixelSampleX, pixelPos.y * pixelSampleY);
  // Testing the corner is enough: the texture divides exactly into cells, so a cell whose corner
  // is inside lies inside completely.
  if (!IsInBounds(texture, p)) {
    Log::LogMsg(
        Log::eError, "GraphicsUtils",
        "Out of bounds position : " + TextForm(p) + " for the texture: " + TextForm(texture));
    return;
  }
  for (int j = 0; j < pixelSampleY; ++j)
    for (int i = 0; i < pixelSampleX; ++i) texture.SetPixel(p.x + i, p.y + j, colour);
  if (applyChanges) texture.Apply();
}

// The upper limits are exclusive: on a texture 64 wide, x = 63 is inside and x = 64 is not.
bool GraphicsHelper::IsInBounds(const Texture2D& texture, Vec2Int position) {
  return position.x >= 0 && position.x < texture.width() && position.y >= 0 &&
         position.y < texture.height();
}

void GraphicsHelper::ClearTexture(Texture2D& texture, Color colour) {
  texture.SetPixels(std::vector<Color>(
      static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()),
      colour));
  texture.Apply();
}

void GraphicsHelper::CopyTexture(Texture2D& target, const Texture2D& from) {
  // Taking the smaller side on each axis keeps both the read and the write in range. Pixels of the
  // target beyond that block keep their colours.
  const int w = std::min(target.width(), from.width());
  const int h = std::min(target.height(), from.height());
  if (w < 1 || h < 1) return;
  target.SetPixels(0, 0, w, h, from.GetPixels(0, 0, w, h));
}

}  // namespace Korvane::Helper
