/*
 * Recomputes the scale each frame from the one stored in Start, so the swelling never compounds.
 * Rest scale 1, multiplier 1.5 and magnitude 0.5 give 1.25.
 */
#include "game/cosmetics/ScalingEffect.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

void ScalingEffect::Start() { cachedScale = transform()->localScale(); }

void ScalingEffect::Update() {
  transform()->SetLocalScale(Engine::Mathf::Lerp(cachedScale, cachedScale * scalingMultiplier,
                                                 Engine::Mathf::Clamp01(scalingMagnitude)));
}

ENGINE_REGISTER_TYPE(ScalingEffect, "ScalingEffect") {
  t.Field("scalingMagnitude", &ScalingEffect::scalingMagnitude)
      .Field("scalingMultiplier", &ScalingEffect::scalingMultiplier);
}
