// Texture copies between render targets and textures, and reading the
// active target back into a texture.
#pragma once

#include <memory>

#include "engine/core/MathTypes.h"

namespace Engine {

class RenderTexture;
class Texture2D;

class Graphics {
 public:
  // Scales the source onto the whole destination (bilinear); null destination: ignored (logged).
  static void Blit(const Texture2D* source, RenderTexture* dest);
  static void Blit(const RenderTexture* source, RenderTexture* dest);
  // Copies the whole source into the destination at (0, 0); sizes must match.
  static bool CopyTexture(const RenderTexture* source, Texture2D* dest);
  // Copies a region of the source to (dstX, dstY) of the destination; the region must fit both.
  static bool CopyTexture(const RenderTexture* source, IntRect sourceRect, Texture2D* dest,
                          int dstX, int dstY);
  static bool CopyTexture(const Texture2D* source, Texture2D* dest);
  // Reads `sourceRect` of RenderTexture::active (the last rendered screen frame
  // when none) into the destination at (destX, destY). Does not Apply.
  static bool ReadPixels(Texture2D* dest, Rect sourceRect, int destX, int destY);
};

}  // namespace Engine
