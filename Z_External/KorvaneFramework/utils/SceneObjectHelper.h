// Walks and edits scene-object hierarchies and finds components. Hierarchy
// walks visit children in sibling order, depth first, pre-order. Where a
// destroyImmediate flag is offered, false destroys at the end of the frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/utils/ComponentType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"

namespace Korvane::Helper {

class SceneObjectHelper {
 public:
  // The first descendant of obj (not obj itself) with that exact name: each
  // child, then the child's own descendants, before the next child.
  static Engine::SceneObject* FindSceneObjectByName(const Engine::SceneObject* obj,
                                                    const std::string& name);
  // obj is supposedRoot or one of its descendants.
  static bool IsChild(const Engine::SceneObject* obj, const Engine::SceneObject* supposedRoot);
  static void ApplyOnHierarchy(Engine::SceneObject* obj,
                               const std::function<void(Engine::SceneObject*)>& action);
  // Empty objects with the names and local poses of obj's hierarchy, under
  // parent (a root when null); components are not copied.
  static Engine::Transform* CopyHierarchyOnly(const Engine::SceneObject* obj,
                                              Engine::Transform* parent);

  // Set once, and the object behind it has been destroyed since.
  template <class T>
  static bool IsDestroyed(const Engine::Ref<T>& obj) {
    return obj.IsDestroyed();
  }
  // Missing or destroyed.
  template <class T>
  static bool IsNull(const Engine::Ref<T>& component) {
    return component.Get() == nullptr;
  }
  static bool IsNull(const Engine::Component* component) {
    return component == nullptr || !component->IsAlive();
  }
  // Belongs to no valid scene: a template kept as an asset, not a live object.
  static bool IsTemplateObject(const Engine::SceneObject* obj);

  template <class T>
  static bool RemoveComponent(Engine::SceneObject* obj, bool destroyImmediate = false) {
    T* c = obj->GetComponent<T>();
    if (!c) return false;
    DestroyComponent(c, destroyImmediate);
    return true;
  }
  // Every component but the transform.
  static void RemoveAllComponents(Engine::SceneObject* obj, bool destroyImmediate = false);
  static void RemoveAllComponentsInHierarchy(Engine::SceneObject* obj,
                                             bool destroyImmediate = false);
  // Every component of the type on obj and its active descendants.
  static void RemoveAllComponentInHierarchy(Engine::SceneObject* obj,
                                            const ComponentType& componentType,
                                            bool destroyImmediate = false);
  template <class T>
  static void RemoveAllComponentInHierarchy(Engine::SceneObject* obj,
                                            bool destroyImmediate = false) {
    RemoveAllComponentInHierarchy(obj, ComponentType::Of<T>(), destroyImmediate);
  }
  // The types of priority first, in order (dependants before what they depend
  // on), then everything else.
  static void RemoveAllComponentsInHierarchyWithPriorityOrder(
      Engine::SceneObject* obj, const std::vector<ComponentType>& priority,
      bool destroyImmediate = false);

  // Enables or disables the first component of the type when it is a
  // collider, a script, an animator, an audio source or a renderer;
  // otherwise (transforms, rigid bodies, joints, cameras...) warns.
  static void SetComponentEnabled(Engine::SceneObject* obj, const ComponentType& type,
                                  bool enabled);
  // The first component of type T that can be enabled at all; warns when none.
  template <class T>
  static void SetComponentEnabled(Engine::SceneObject* obj, bool enabled) {
    SetEnabled(obj, ComponentType::Of<T>(), enabled, true);
  }

  // On the direct children only, in sibling order.
  template <class T>
  static T* GetComponentInObjectChildren(const Engine::SceneObject* obj) {
    for (Engine::Transform* child : obj->transform()->children())
      if (T* c = child->sceneObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  static T* GetOrAddComponent(Engine::SceneObject* obj) {
    if (T* c = obj->GetComponent<T>()) return c;
    return obj->AddComponent<T>();
  }
  // obj's own component first, then those of its descendants, each once.
  template <class T>
  static std::vector<T*> GetAllComponentsInObjectAndChildren(const Engine::SceneObject* obj,
                                                             bool includeInactive = false) {
    std::vector<T*> out;
    T* own = obj->GetComponent<T>();
    if (own) out.push_back(own);
    for (T* c : obj->GetComponentsInChildren<T>(includeInactive))
      if (c != own) out.push_back(c);
    return out;
  }

  // Over the loaded scenes in order and their root objects in order.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = true) {
    for (const Engine::Scene& scene : Engine::SceneManager::GetLoadedScenes())
      for (Engine::SceneObject* root : scene.GetRootGameObjects())
        if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = true) {
    std::vector<T*> out;
    for (const Engine::Scene& scene : Engine::SceneManager::GetLoadedScenes())
      for (Engine::SceneObject* root : scene.GetRootGameObjects())
        for (T* c : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
  }

 private:
  static void SetEnabled(Engine::SceneObject* obj, const ComponentType& type, bool enabled,
                         bool skipNotEnableable);
  static void DestroyComponent(Engine::Component* component, bool destroyImmediate);
};

}  // namespace Korvane::Helper
