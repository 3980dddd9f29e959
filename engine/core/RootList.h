// A scene's root objects in order: load order, then as moved or re-indexed.
// The order is observable (a scene's root list), so a root that leaves has
// its slot cleared rather than the last root moved into it; the list closes
// up the next time it is read. Joining and leaving are constant time, so
// loading and unloading many roots stays linear.
#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

class SceneObject;

class RootList {
 public:
  const std::vector<SceneObject*>& Items() const;
  // Reads as the plain list of roots, so readers need not know how it is kept.
  operator const std::vector<SceneObject*>&() const { return Items(); }
  std::size_t size() const { return items_.size() - vacant_; }
  bool empty() const { return size() == 0; }
  std::vector<SceneObject*>::const_iterator begin() const { return Items().begin(); }
  std::vector<SceneObject*>::const_iterator end() const { return Items().end(); }

 private:
  friend class World;
  void Append(SceneObject* o);
  void Remove(SceneObject* o);
  void Insert(SceneObject* o, std::size_t index);
  void Compact() const;
  mutable std::vector<SceneObject*> items_;  // null where a root has left
  mutable std::size_t vacant_ = 0;
};

}  // namespace Engine
