/*
 * Copies pixels on the CPU between render targets, textures and the last screen frame. The public
 * functions wrap their source in a PixelView and hand it to Scale, which stretches it over the
 * whole destination, or to CopyRegion, which copies a rectangle unchanged or refuses it. Failures
 * are logged. CopyTexture ends with Apply, whereas ReadPixels leaves that to its caller.
 */
#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace Engine {
namespace {
// Borrows the pixels, so the source must outlive the call. Pixel (x, y) sits at y * width + x.
struct PixelView {
  const std::vector<Color32>* pixels;
  int width, height;
};

// Nothing is clipped: with a source 4 wide, x 2 and width 3 reach 5, so the whole copy is refused
// and dest stays as it was. The caller must still call Apply.
bool CopyRegion(PixelView src, IntRect r, Texture2D* dest, int dx, int dy, const char* what) {
  if (!dest) {
    Debug::LogError(std::string(what) + ": no destination texture");
    return false;
  }
  if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > src.width ||
      r.y + r.height > src.height || dx < 0 || dy < 0 || dx + r.width > dest->width() ||
      dy + r.height > dest->height()) {
    Debug::LogError(std::string(what) + ": region (" + std::to_string(r.x) + ", " +
                    std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
                    std::to_string(r.height) + ") does not fit");
    return false;
  }
  // Edits a full copy of the destination and stores it back, so pixels outside the rectangle
  // survive and source and destination may be the same texture.
  std::vector<Color32> px = dest->GetPixels32();
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      px[static_cast<std::size_t>(dy + y) * dest->width() + dx + x] =
          (*src.pixels)[static_cast<std::size_t>(r.y + y) * src.width + r.x + x];
  dest->SetPixels32(px);
  return true;
}

void Scale(PixelView src, RenderTexture* dest) {
  auto& out = dest->pixels();
  for (int y = 0; y < dest->height(); ++y)
    for (int x = 0; x < dest->width(); ++x) {
      // One source pixel is picked per destination pixel, without blending. Going from 2 to 4
      // columns, x 0 to 3 give 0, 0, 1, 1; multiplying before dividing keeps the integer quotient
      // from collapsing to 0.
      const int sx = std::min(src.width - 1, x * src.width / dest->width());
      const int sy = std::min(src.height - 1, y * src.height / dest->height());
      out[static_cast<std::size_t>(y) * dest->width() + x] =
          (*src.pixels)[static_cast<std::size_t>(sy) * src.width + sx];
    }
  dest->MarkModified();
}
}  // namespace

void Graphics::Blit(const Texture2D* source, RenderTexture* dest) {
  if (!source || !dest) {
    Debug::LogError("Graphics.Blit: missing source or destination");
    return;
  }
  Scale({&source->RawPixels(), source->width(), source->height()}, dest);
}

void Graphics::Blit(const RenderTexture* source, RenderTexture* dest) {
  if (!source || !dest) {
    Debug::LogError("Graphics.Blit: missing source or destination");
    return;
  }
  Scale({&source->pixels(), source->width(), source->height()}, dest);
}

bool Graphics::CopyTexture(const RenderTexture* source, Texture2D* dest) {
  if (!source) {
    Debug::LogError("Graphics.CopyTexture: no source");
    return false;
  }
  // CopyRegion would accept a smaller source, so equal sizes are enforced here. A null dest passes
  // on to CopyRegion, which logs it.
  if (dest && (dest->width() != source->width() || dest->height() != source->height())) {
    Debug::LogError("Graphics.CopyTexture: sizes differ");
    return false;
  }
  if (!CopyRegion({&source->pixels(), source->width(), source->height()},
                  {0, 0, source->width(), source->height()}, dest, 0, 0, "Graphics.CopyTexture"))
    return false;
  dest->Apply();
  return true;
}

bool Graphics::CopyTexture(const RenderTexture* source, IntRect r, Texture2D* dest, int dx,
                           int dy) {
  if (!source) {
    Debug::LogError("Graphics.CopyTexture: no source");
    return false;
  }
  if (!CopyRegion({&source->pixels(), source->width(), source->height()}, r, dest, dx, dy,
                  "Graphics.CopyTexture"))
    return false;
  dest->Apply();
  return true;
}

bool Graphics::CopyTexture(const Texture2D* source, Texture2D* dest) {
  if (!source) {
    Debug::LogError("Graphics.CopyTexture: no source");
    return false;
  }
  // No equal-size test here: a 32x32 source fills the (0, 0) corner of a 64x64 texture and leaves
  // the rest.
  if (!CopyRegion({&source->RawPixels(), source->width(), source->height()},
                  {0, 0, source->width(), source->height()}, dest, 0, 0, "Graphics.CopyTexture"))
    return false;
  dest->Apply();
  return true;
}

bool Graphics::ReadPixels(Texture2D* dest, Rect sourceRect, int destX, int destY) {
  // Rounds to the nearest integer, halves away from zero, each value by itself: x 0.5 and width
  // 1.5 become 1 and 2.
  const IntRect r{static_cast<int>(std::lround(sourceRect.x)),
                  static_cast<int>(std::lround(sourceRect.y)),
                  static_cast<int>(std::lround(sourceRect.width)),
                  static_cast<int>(std::lround(sourceRect.height))};
  if (RenderTexture::active) {
    const auto& rt = *RenderTexture::active;
    return CopyRegion({&rt.pixels(), rt.width(), rt.height()}, r, dest, destX, destY, "ReadPixels");
  }
  int w = 0, h = 0;
  const std::vector<Color32>& frame = GraphicsDevice::LastFrame(w, h);
  if (frame.empty()) {
    Debug::LogError("ReadPixels: no frame has been rendered");
    return false;
  }
  return CopyRegion({&frame, w, h}, r, dest, destX, destY, "ReadPixels");
}

}  // namespace Engine
