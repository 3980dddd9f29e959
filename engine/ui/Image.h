// A UI image: a sprite (or plain colour without one) stretched, sliced or
// partly filled over its rectangle.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

class Sprite;

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  // In scene files "sprite" and "overrideSprite" are image asset paths
  // (PNG or JPEG under assets/).
  std::shared_ptr<Sprite> sprite;
  // Shown instead of `sprite` while set.
  std::shared_ptr<Sprite> overrideSprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  // Filled: the horizontal and vertical methods keep the `fillAmount` share
  // of the image starting at `fillOrigin` (0 left/bottom, 1 right/top); the
  // radial methods are drawn as vertical fills.
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;

  const std::shared_ptr<Sprite>& activeSprite() const {
    return overrideSprite ? overrideSprite : sprite;
  }

  // Sizes the rectangle to the sprite's pixels in canvas units.
  void SetNativeSize() override;
  void Draw(Color drawColor) override;

  // Shared sprite of a whole image asset; null (with one error) when it does not load.
  static std::shared_ptr<Sprite> LoadSprite(const std::string& assetPath);
};

}  // namespace Engine
