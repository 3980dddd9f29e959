/*
 * Shows a toggle's state by overriding the image's sprite with one built from the texture for that
 * state. User switches and program changes both end in Show.
 */
#include "Z_External/KorvaneFramework/ui/ImageToggleButton.h"

#include "engine/render/AssetSerial.h"
#include "engine/render/Sprite.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"

namespace Korvane::UI::Toggle {

// The image is found before the base Start runs, so a Show reached from there already has its
// target.
void ImageToggleButton::Start() {
  if (!image) image = GetComponent<Engine::Image>();
  ToggleButton::Start();
}

void ImageToggleButton::Show(bool state) {
  if (!image) return;
  const auto& texture = state ? enabledTexture : disabledTexture;
  if (!texture) return;
  auto& sprite = state ? enabledSprite_ : disabledSprite_;
  // Rebuilt only when the texture was swapped since the last use.
  if (!sprite || sprite->texture != texture)
    sprite = Engine::Sprite::Create(texture,
                                    Engine::Rect{0, 0, static_cast<float>(texture->width()),
                                                 static_cast<float>(texture->height())},
                                    {0.5f, 0.5f}, 100.0f);
  image->overrideSprite = sprite;
}

ENGINE_REGISTER_TYPE(ImageToggleButton, "ImageToggleButton") {
  t.Base<ToggleButton>()
      .Field("enabledTexture", &ImageToggleButton::enabledTexture)
      .Field("disabledTexture", &ImageToggleButton::disabledTexture)
      .Field("image", &ImageToggleButton::image);
}

}  // namespace Korvane::UI::Toggle
