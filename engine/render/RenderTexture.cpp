/*
 * Creates render targets with a CPU pixel buffer of width times height, starting as transparent
 * black, and fills them while raising the version.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace Engine {

std::shared_ptr<RenderTexture> RenderTexture::active;

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(1, width)), height_(std::max(1, height)), depthBits_(depthBits) {
  // Logged but not fatal: the size was already clamped, so -5 x 10 becomes 1 x 10.
  if (width < 1 || height < 1) Debug::LogError("RenderTexture: size must be at least 1x1");
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32{0, 0, 0, 0});
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits) {
  return std::make_shared<RenderTexture>(width, height, depthBits);
}

void RenderTexture::Fill(Color c) {
  std::fill(pixels_.begin(), pixels_.end(), ToColor32(c));
  ++version_;
}

}  // namespace Engine
