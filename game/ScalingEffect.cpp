/*
 * Registers the component and lets scene data set its magnitude.
 */
#include "game/ScalingEffect.h"

#include "engine/scene/Serialize.h"

ENGINE_REGISTER_TYPE(ScalingEffect, "ScalingEffect") {
  t.Field("scalingMagnitude", &ScalingEffect::scalingMagnitude);
}
