// Scene-wide searches over every loaded scene, including the one that keeps
// objects across scene changes. Templates held as assets are never found.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

// Visits live components of attached objects; inactive ones only when asked.
// The visitor returns false to stop.
void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  ForEachComponent(includeInactive, [&](Component* c) {
    found = dynamic_cast<T*>(c);
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  ForEachComponent(includeInactive, [&](Component* c) {
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return true;
  });
  return out;
}

}  // namespace Engine
