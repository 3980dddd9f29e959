// An object in a scene: a name, tag, layer, active flag, one transform and
// the components it owns.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Component;
class RootList;
class Transform;
class World;
struct Scene;
struct TypeInfo;
namespace FrameMessages {
template <class T>
void Register();
}

class SceneObject final : public Object {
 public:
  // A new, active root object in the active scene, with a plain Transform.
  static SceneObject* Create(const std::string& name = "New Object");

  ~SceneObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }
  Scene scene() const;
  // Not part of any scene: a template kept as an asset, or an object being built.
  bool IsAsset() const { return sceneHandle_ == 0; }

  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    FrameMessages::Register<T>();
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Creates a registered component type by name; null (with an error) when unknown.
  Component* AddComponent(const std::string& typeName);

  const std::vector<Component*>& GetAllComponents() const { return componentList_; }

  template <class T>
  T* GetComponent() const {
    for (Component* c : componentList_)
      if (auto* t = Cast<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : componentList_)
      if (auto* t = Cast<T>(c)) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](SceneObject* o) {
      found = o->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitHierarchy(includeInactive, [&](SceneObject* o) {
      for (Component* c : o->componentList_)
        if (auto* t = Cast<T>(c)) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->Parent())
      if (includeInactive || o->activeInHierarchy())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  SceneObject* Parent() const;

  // Depth-first over this object and its descendants in sibling order; the
  // visitor returns false to stop. Inactive subtrees are skipped unless asked.
  void VisitHierarchy(bool includeInactive, const std::function<bool(SceneObject*)>& visit) const;

  // First active object with that name in any loaded scene ("a/b" finds a child path).
  static SceneObject* Find(const std::string& name);
  static SceneObject* FindWithTag(const std::string& tag);
  static std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class World;
  friend class RootList;
  friend class Transform;
  SceneObject();

  template <class T>
  static T* Cast(Component* c) {
    if (!IsLive(c)) return nullptr;
    if constexpr (std::is_same_v<T, Component>)
      return c;
    else
      return dynamic_cast<T*>(c);
  }
  void Attach(std::unique_ptr<Component> component);
  static bool IsLive(const Component* c);

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Component*> componentList_;  // live components, in order added
  Transform* transform_ = nullptr;
  int sceneHandle_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // cached; false while detached
  bool destroyQueued_ = false;
  bool attached_ = false;  // registered with the world (false while being built)
  std::size_t worldIndex_ = 0;
  // Where it sits in a scene's root list (null when it is in none).
  RootList* rootList_ = nullptr;
  std::size_t rootSlot_ = 0;
};

}  // namespace Engine
