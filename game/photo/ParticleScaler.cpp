/*
 * Scales an effect from three fixed reference values. Awake fills them once, and ApplyScale
 * multiplies those references, not the effect's current values, so repeated calls do not compound.
 */
#include "game/photo/ParticleScaler.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/TypeRegistration.h"

ENGINE_REGISTER_TYPE(ParticleScaler, "ParticleScaler") {
  t.Field("initialWorldScale", &ParticleScaler::initialWorldScale)
      .Field("initialStartSize", &ParticleScaler::initialStartSize)
      .Field("initialStartSpeed", &ParticleScaler::initialStartSpeed);
}

void ParticleScaler::Awake() {
  // A nonzero scale means the references are already set; taking them again after a resize would
  // lose the authored proportion.
  if (glm::length(initialWorldScale) > 0) return;
  initialWorldScale = transform()->lossyScale();
  if (auto* effect = GetComponent<Engine::ParticleSystem>()) {
    initialStartSize = effect->startSize;
    initialStartSpeed = effect->startSpeed;
  }
}

void ParticleScaler::ApplyScale() {
  auto* effect = GetComponent<Engine::ParticleSystem>();
  if (!effect) {
    Engine::Debug::LogWarning("ParticleScaler on '" + objectName() + "' has no particle effect",
                              sceneObject());
    return;
  }
  const float initialLength = glm::length(initialWorldScale);
  // A zero reference scale has no proportion to keep.
  if (initialLength <= 0) return;
  // With a reference of (1, 1, 1) and a world scale of (2, 2, 2), r is 2, so size and speed both
  // double.
  const float r = glm::length(transform()->lossyScale()) / initialLength;
  effect->startSize = r * initialStartSize;
  effect->startSpeed = r * initialStartSpeed;
}
