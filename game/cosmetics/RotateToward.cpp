/*
 * Aims at the target's current position every frame; without a target the rotation is left alone.
 */
#include "game/cosmetics/RotateToward.h"

#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

void RotateToward::Update() {
  if (Engine::SceneObject* t = target.Get()) transform()->LookAt(t->transform()->position());
}

ENGINE_REGISTER_TYPE(RotateToward, "RotateToward") { t.Field("target", &RotateToward::target); }
