/*
 * Walks the world's objects in list order and hands their live components to the visitor, doing
 * nothing while no world exists.
 */
#include "engine/core/Find.h"

#include "engine/core/World.h"

namespace Engine {

void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit) {
  if (!World::Exists()) return;
  // This local copy keeps its length if a visitor changes the world's list.
  const std::vector<SceneObject*> objects = World::Get().Objects();
  for (SceneObject* o : objects) {
    if (!o->IsAlive() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (Component* c : o->GetAllComponents())
      if (c->IsAlive() && !visit(c)) return;
  }
}

}  // namespace Engine
