// A rectangle of a texture drawn as an image or a world-space quad, with a
// pivot (normalised in the rectangle) and a pixels-per-unit scale.
#pragma once

#include <memory>
#include <string>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/render/Texture2D.h"

namespace Engine {

class Sprite : public Object {
 public:
  // `rect` in texture pixels (origin bottom-left); `pivot` normalised in the rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                        Vec4 border = Vec4(0));
  // The whole texture, centred pivot.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

  std::string name;
  std::shared_ptr<Texture2D> texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};  // normalised
  float pixelsPerUnit = 100.0f;
  Vec4 border{0};  // left, bottom, right, top in pixels, for sliced images

  // The rect in normalised texture coordinates.
  Rect uv() const;
  // World-space size at scale 1.
  Vec2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

}  // namespace Engine
