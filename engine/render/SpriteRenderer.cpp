/*
 * Places a unit quad so that it covers the sprite at its world size with the pivot on the object's
 * origin. QuadMatrix holds that placement, and bounds applies it under the object's own transform.
 */
#include "engine/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/AssetSerial.h"
#include "engine/render/BoundsUtil.h"

namespace Engine {

ENGINE_REGISTER_TYPE(SpriteRenderer, "SpriteRenderer") {
  t.Base<Renderer>()
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
}

SpriteRenderer::SpriteRenderer() {
  // One material is shared by the sprite renderers created here, so editing it changes every one
  // that still uses it.
  static const std::shared_ptr<Material> spriteDefault = Material::Create("Sprites/Default");
  sharedMaterials = {spriteDefault};
  castShadows = false;
}

Mat4 SpriteRenderer::QuadMatrix() const {
  const Vec2 size = sprite ? sprite->worldSize() : Vec2(1);
  const Vec2 pivot = sprite ? sprite->pivot : Vec2(0.5f);
  // The unit quad is centred; move it so the pivot sits at the origin.
  const Vec3 offset((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0);
  // Scale acts before the move, so a flip mirrors the image about the quad's centre and the
  // covered area stays put.
  return glm::translate(Mat4(1), offset) *
         glm::scale(Mat4(1),
                    Vec3(size.x * (flipX ? -1.0f : 1.0f), size.y * (flipY ? -1.0f : 1.0f), 1));
}

Bounds SpriteRenderer::bounds() const {
  return BoundsUtil::Transformed(Bounds(Vec3(0), Vec3(1, 1, 0)),
                                 transform()->localToWorldMatrix() * QuadMatrix());
}

}  // namespace Engine
