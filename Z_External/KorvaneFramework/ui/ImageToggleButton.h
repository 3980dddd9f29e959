// A toggle button that shows its state with one of two textures.
#pragma once

#include <memory>

#include "Z_External/KorvaneFramework/ui/ToggleButton.h"

namespace Engine {
class Image;
class Sprite;
class Texture2D;
}  // namespace Engine

namespace Korvane::UI::Toggle {

class ImageToggleButton : public ToggleButton {
 public:
  std::shared_ptr<Engine::Texture2D> enabledTexture;
  std::shared_ptr<Engine::Texture2D> disabledTexture;
  Engine::Ref<Engine::Image> image;  // its own when not set

  void Start() override;
  void ButtonSwitched(bool state) override { Show(state); }
  void SetState(bool state) override { Show(state); }

 private:
  void Show(bool state);
  // One sprite per texture, made on first use rather than on every switch.
  std::shared_ptr<Engine::Sprite> enabledSprite_, disabledSprite_;
};

}  // namespace Korvane::UI::Toggle
