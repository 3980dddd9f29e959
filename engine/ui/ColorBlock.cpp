/*
 * Registers the tints, multiplier and fade time as named settings; ColorBlock is not an Object, so
 * it is registered as a struct that settings of other types can hold.
 */
#include "engine/ui/ColorBlock.h"

#include "engine/scene/TypeRegistration.h"

namespace Engine {

ENGINE_REGISTER_TYPE(ColorBlock, "ColorBlock") {
  t.Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
}

}  // namespace Engine
