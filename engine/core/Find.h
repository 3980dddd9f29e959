// Scene-wide searches over every loaded scene, including the one that keeps
// objects across scene changes. Templates held as assets are never found.
#pragma once

#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Engine {

// Visits live components of attached objects; inactive ones only when asked.
// The visitor returns false to stop.
void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit);

// What tells a cache of found objects that it may be missing one: the newest
// attached object. Every attach appends, so any object attached since the
// stamp was taken makes a new one; destroyed objects are told by their Refs.
// Components added later to an object already attached do not change it.
struct AttachStamp {
  Ref<SceneObject> newest;
  bool operator==(const AttachStamp& other) const { return newest == other.newest; }
};
AttachStamp CurrentAttachStamp();

namespace detail {
// The attached objects in attach order; the list the searches walk.
const std::vector<SceneObject*>& AttachedObjects();

// A dynamic_cast that fails walks the whole class tree of the component,
// comparing type names: with a few hundred types of component in a scene,
// most of a search went there. Whether a dynamic type converts to T never
// changes, so each is asked once.
template <class T>
T* CastTo(Component* c) {
  thread_local std::vector<std::pair<const std::type_info*, bool>> seen;
  const std::type_info* type = &typeid(*c);
  for (const auto& [t, converts] : seen)
    if (t == type) return converts ? dynamic_cast<T*>(c) : nullptr;
  T* t = dynamic_cast<T*>(c);
  seen.emplace_back(type, t != nullptr);
  return t;
}

template <class Fn>
void ForEachVisible(bool includeInactive, Fn&& visit) {
  const std::vector<SceneObject*>& objects = AttachedObjects();
  // By index: nothing a search visitor does attaches or drops objects, but
  // the list must not be walked by iterator if it ever did.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    SceneObject* o = objects[i];
    if (!o->IsAlive() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (Component* c : o->GetAllComponents())
      if (c->IsAlive() && !visit(c)) return;
  }
}
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  detail::ForEachVisible(includeInactive, [&](Component* c) {
    found = detail::CastTo<T>(c);
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  detail::ForEachVisible(includeInactive, [&](Component* c) {
    if (auto* t = detail::CastTo<T>(c)) out.push_back(t);
    return true;
  });
  return out;
}

}  // namespace Engine
