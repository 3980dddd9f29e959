// Copies, reads and paints the engine's readable 2D textures and reads render
// targets back into textures. Pixel coordinates start at the bottom-left.
#pragma once

#include <memory>

#include "engine/core/MathTypes.h"

namespace Engine {
class RenderTexture;
class Sprite;
class Texture2D;
}  // namespace Engine

namespace Korvane::Helper {

class GraphicsHelper {
 public:
  // Texture format values of the compressed formats a device build uses
  // (ETC2 with 8-bit alpha, ETC2 without alpha).
  static int GetCompressedFormatARGB() { return 47; }
  static int GetCompressedFormatRGB() { return 45; }

  // Size of a mip level (each side at least 1); the level is taken modulo 32.
  static Engine::Vec2Int GetMipMapSize(const Engine::Texture2D& texture, int mipLevel);
  // A new ARGB texture holding that mip level, applied; null (with an error)
  // when the texture has no such level.
  static std::shared_ptr<Engine::Texture2D> GetMipMapTexture(const Engine::Texture2D& baseTexture,
                                                             int mipLevel, bool useMipMap = false);

  // A new ARGB texture without mips holding a copy of the whole target.
  static std::shared_ptr<Engine::Texture2D> FetchRenderTargetFast(
      const std::shared_ptr<Engine::RenderTexture>& renderTexture);
  // A new texture of the rectangle's size holding that region of the target;
  // null when the region does not fit the target.
  static std::shared_ptr<Engine::Texture2D> FetchRenderTargetFast(
      const std::shared_ptr<Engine::RenderTexture>& renderTexture, Engine::IntRect rectToFetch);
  // A new RGBA texture with mips read back from the target, made active for
  // the read and restored afterwards; applied.
  static std::shared_ptr<Engine::Texture2D> FetchRenderTarget(
      const std::shared_ptr<Engine::RenderTexture>& renderTexture);
  static std::shared_ptr<Engine::Texture2D> FetchRenderTarget(
      const std::shared_ptr<Engine::RenderTexture>& renderTexture, Engine::IntRect rectToFetch);

  // The whole texture, pivot at the centre.
  static std::shared_ptr<Engine::Sprite> CreateSpriteOnTexture(
      const std::shared_ptr<Engine::Texture2D>& texture);

  // Paints the cell pixelPos of pixelSampleX x pixelSampleY pixels; reports
  // (and paints nothing) when the texture does not divide into such cells or
  // the cell's corner is outside it.
  static void ChangePixelColor(Engine::Texture2D& texture, Engine::Vec2Int pixelPos,
                               Engine::Color colour, int pixelSampleX = 1, int pixelSampleY = 1,
                               bool applyChanges = false);
  static bool IsInBounds(const Engine::Texture2D& texture, Engine::Vec2Int position);
  // Every pixel set to the colour, then applied.
  static void ClearTexture(Engine::Texture2D& texture, Engine::Color colour);
  // The common bottom-left block of both, copied without applying.
  static void CopyTexture(Engine::Texture2D& target, const Engine::Texture2D& from);
};

}  // namespace Korvane::Helper
