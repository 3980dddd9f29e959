// Draws a sprite as a quad in the object's XY plane (facing -z, so a
// billboard turns the object's +z away from the camera), tinted by `color`.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace Engine {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  // The quad's local transform (size and pivot) within the object.
  Mat4 QuadMatrix() const;
  Bounds bounds() const override;
};

}  // namespace Engine
