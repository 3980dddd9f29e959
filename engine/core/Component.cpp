/*
 * Hands enabling and routine calls to the world and answers the rest from the component's own
 * state, its owner and the type registry.
 */
#include "engine/core/Component.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace Engine {

const std::string& Component::objectName() const {
  // The function returns a reference, so the ownerless case needs a string that outlives the call.
  static const std::string kNone;
  return owner_ ? owner_->name : kNone;
}

void Component::SetEnabled(bool enabled) {
  // Without a world or an owner only the flag changes; no message is sent from here.
  if (World::Exists() && owner_)
    World::Get().SetComponentEnabled(this, enabled);
  else
    enabled_ = enabled;
}

bool Component::isActiveAndEnabled() const {
  return IsAlive() && enabled_ && awoken_ && owner_ && owner_->activeInHierarchy();
}

std::string Component::TypeName() const {
  if (const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(*this)))) return info->name;
  return typeid(*this).name();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return World::Get().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { World::Get().StopRoutine(this, handle); }
void Component::StopAllRoutines() { World::Get().StopAllRoutines(this); }

}  // namespace Engine
