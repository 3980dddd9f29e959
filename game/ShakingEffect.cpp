/*
 * Registers the component and its magnitude as a loadable field.
 */
#include "game/ShakingEffect.h"

#include "engine/scene/Serialize.h"

ENGINE_REGISTER_TYPE(ShakingEffect, "ShakingEffect") {
  t.Field("shakingEffectMagnitude", &ShakingEffect::shakingEffectMagnitude);
}
