/*
 * Builds sprites from a texture and a pixel rectangle, and converts that rectangle to texture
 * coordinates on request.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"

namespace Engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit, Vec4 border) {
  auto s = std::make_shared<Sprite>();
  if (!texture) Debug::LogWarning("Sprite.Create: no texture; the sprite draws white");
  if (pixelsPerUnit <= 0) {
    Debug::LogError("Sprite.Create: pixelsPerUnit must be positive");
    // After logging, creation goes on with the default scale, because worldSize divides by this
    // value.
    pixelsPerUnit = 100.0f;
  }
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  s->border = border;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
  // The size is read before the texture is moved into the call below, which leaves the pointer
  // null.
  const Rect r = texture ? Rect{0, 0, static_cast<float>(texture->width()),
                                static_cast<float>(texture->height())}
                         : Rect{0, 0, 1, 1};
  return Create(std::move(texture), r);
}

Rect Sprite::uv() const {
  if (!texture) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  // On a 128x64 texture, the rect (64, 0, 32, 32) gives (0.5, 0, 0.25, 0.5).
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace Engine
