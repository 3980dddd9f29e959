/*
 * Adds the collider to the current 2D world on enable and removes it on disable, doing nothing
 * when there is no world.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/Physics2DWorld.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

void Collider2D::OnEnable() {
  if (auto* w = Physics2DWorld::Current()) w->Add(this);
}

void Collider2D::OnDisable() {
  if (auto* w = Physics2DWorld::Current()) w->Remove(this);
}

ENGINE_REGISTER_TYPE(Collider2D, "Collider2D") {
  t.Field("isTrigger", &Collider2D::isTrigger).Field("offset", &Collider2D::offset);
}

}  // namespace Engine
