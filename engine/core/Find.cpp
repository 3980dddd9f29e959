/*
 * Walks the world's attached objects for scene-wide searches, and finds nothing when no world
 * exists.
 */
#include "engine/core/Find.h"

#include "engine/core/World.h"

namespace Engine {

void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit) {
  if (!World::Exists()) return;
  // A copy: a visitor may attach or destroy objects.
  const std::vector<SceneObject*> objects = World::Get().Objects();
  for (SceneObject* o : objects) {
    // The walk uses a copy, so an object destroyed by an earlier visit is still listed and must be
    // skipped.
    if (!o->IsAlive() || (!includeInactive && !o->activeInHierarchy())) continue;
    // A false from the visitor ends the whole walk, not just this object's.
    for (Component* c : o->GetAllComponents())
      if (c->IsAlive() && !visit(c)) return;
  }
}

AttachStamp CurrentAttachStamp() {
  const std::vector<SceneObject*>& objects = detail::AttachedObjects();
  return AttachStamp{objects.empty() ? nullptr : objects.back()};
}

namespace detail {
const std::vector<SceneObject*>& AttachedObjects() {
  static const std::vector<SceneObject*> none;
  return World::Exists() ? World::Get().Objects() : none;
}
}  // namespace detail

}  // namespace Engine
