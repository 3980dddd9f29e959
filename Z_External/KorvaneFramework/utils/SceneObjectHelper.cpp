/*
 * Searches, copies, strips and toggles parts of a scene-object tree through static functions that
 * keep no state between calls. Walks that run an action or make a copy recurse over a snapshot of
 * each object's children, so the tree may change under them. The removal methods gather components
 * into a list before handing them to DestroyComponent, and they pass over transforms, which hold
 * the hierarchy itself. Both public ways of enabling a component end in SetEnabled, which picks
 * one component, checks its kind and warns when it cannot be switched.
 */
#include "Z_External/KorvaneFramework/utils/SceneObjectHelper.h"

#include <string_view>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/core/TypeNames.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"

namespace Korvane::Helper {

namespace {

// Children are copied first: an action may reparent or destroy them.
std::vector<Engine::SceneObject*> ChildrenOf(const Engine::SceneObject* obj) {
  std::vector<Engine::SceneObject*> out;
  for (Engine::Transform* t : obj->transform()->children()) out.push_back(t->sceneObject());
  return out;
}

// The game's and the framework's own components, as opposed to the engine's.
bool IsScript(const Engine::Component* c) {
  // Dereferencing gives the object's most derived type, so a script held through a base pointer is
  // judged by its own name; c must not be null. The prefix is 7 characters with its dot, so a name
  // starting "EngineTools." still counts as a script.
  const std::string name = Utils::FullTypeName(typeid(*c));
  return std::string_view(name).substr(0, 7) != "Engine.";
}

bool IsEnableable(const Engine::Component* c) {
  // The engine's own kinds need these explicit casts, because IsScript turns down every name under
  // "Engine.".
  if (dynamic_cast<const Engine::Collider*>(c) || dynamic_cast<const Engine::Collider2D*>(c))
    return true;
  if (dynamic_cast<const Engine::Animator*>(c) || dynamic_cast<const Engine::AudioSource*>(c))
    return true;
  if (dynamic_cast<const Engine::Renderer*>(c)) return true;
  return IsScript(c);
}

}  // namespace

Engine::SceneObject* SceneObjectHelper::FindSceneObjectByName(const Engine::SceneObject* obj,
                                                              const std::string& name) {
  for (Engine::Transform* t : obj->transform()->children()) {
    Engine::SceneObject* child = t->sceneObject();
    if (child->name == name) return child;
    if (Engine::SceneObject* found = FindSceneObjectByName(child, name)) return found;
  }
  return nullptr;
}

bool SceneObjectHelper::IsChild(const Engine::SceneObject* obj,
                                const Engine::SceneObject* supposedRoot) {
  if (!obj || !supposedRoot) return false;
  // Climbing from obj costs no more than its depth, where a search down from supposedRoot could
  // visit the whole tree.
  for (const Engine::Transform* t = obj->transform(); t; t = t->parent())
    if (t->sceneObject() == supposedRoot) return true;
  return false;
}

void SceneObjectHelper::ApplyOnHierarchy(Engine::SceneObject* obj,
                                         const std::function<void(Engine::SceneObject*)>& action) {
  // The action runs before the children are read, so children it adds to obj are visited too. It
  // must leave obj itself alive.
  action(obj);
  for (Engine::SceneObject* child : ChildrenOf(obj)) ApplyOnHierarchy(child, action);
}

Engine::Transform* SceneObjectHelper::CopyHierarchyOnly(const Engine::SceneObject* obj,
                                                        Engine::Transform* parent) {
  Engine::SceneObject* copy = Engine::SceneObject::Create(obj->name);
  Engine::Transform* t = copy->transform();
  // The parent is set before the pose, so the local values below are relative to it and stay
  // exactly as copied.
  if (parent) t->SetParent(parent, false);
  const Engine::Transform* source = obj->transform();
  t->SetLocalPosition(source->localPosition());
  t->SetLocalRotation(source->localRotation());
  t->SetLocalScale(source->localScale());
  for (Engine::SceneObject* child : ChildrenOf(obj)) CopyHierarchyOnly(child, t);
  return t;
}

bool SceneObjectHelper::IsTemplateObject(const Engine::SceneObject* obj) {
  return obj->IsAsset() || !obj->scene().IsValid();
}

void SceneObjectHelper::DestroyComponent(Engine::Component* component, bool destroyImmediate) {
  if (destroyImmediate)
    Engine::DestroyImmediate(component);
  else
    Engine::Destroy(component);
}

void SceneObjectHelper::RemoveAllComponents(Engine::SceneObject* obj, bool destroyImmediate) {
  // The loop runs over its own list, since immediate destruction changes what obj holds.
  const std::vector<Engine::Component*> components = obj->GetAllComponents();
  for (Engine::Component* c : components)
    if (!dynamic_cast<Engine::Transform*>(c)) DestroyComponent(c, destroyImmediate);
}

void SceneObjectHelper::RemoveAllComponentsInHierarchy(Engine::SceneObject* obj,
                                                       bool destroyImmediate) {
  ApplyOnHierarchy(obj, [destroyImmediate](Engine::SceneObject* o) {
    RemoveAllComponents(o, destroyImmediate);
  });
}

void SceneObjectHelper::RemoveAllComponentInHierarchy(Engine::SceneObject* obj,
                                                      const ComponentType& componentType,
                                                      bool destroyImmediate) {
  std::vector<Engine::Component*> found;
  // Matches are only collected during the visit and destroyed after it, so no object loses
  // components while it is being walked.
  obj->VisitHierarchy(false, [&](Engine::SceneObject* o) {
    for (Engine::Component* c : o->GetAllComponents())
      if (componentType.Matches(c) && !dynamic_cast<Engine::Transform*>(c)) found.push_back(c);
    return true;
  });
  for (Engine::Component* c : found) DestroyComponent(c, destroyImmediate);
}

void SceneObjectHelper::RemoveAllComponentsInHierarchyWithPriorityOrder(
    Engine::SceneObject* obj, const std::vector<ComponentType>& priority, bool destroyImmediate) {
  // These passes leave out inactive descendants, so components there go only in the final sweep,
  // without regard to priority.
  for (const ComponentType& type : priority)
    RemoveAllComponentInHierarchy(obj, type, destroyImmediate);
  RemoveAllComponentsInHierarchy(obj, destroyImmediate);
}

void SceneObjectHelper::SetComponentEnabled(Engine::SceneObject* obj, const ComponentType& type,
                                            bool enabled) {
  SetEnabled(obj, type, enabled, false);
}

void SceneObjectHelper::SetEnabled(Engine::SceneObject* obj, const ComponentType& type,
                                   bool enabled, bool skipNotEnableable) {
  Engine::Component* first = nullptr;
  // Suppose the type matches both the transform and a collider after it. Without skipNotEnableable
  // the search stops at the transform and ends in the warning; with it, the collider is found and
  // switched.
  for (Engine::Component* c : obj->GetAllComponents())
    if (type.Matches(c) && (!skipNotEnableable || IsEnableable(c))) {
      first = c;
      break;
    }
  if (first && IsEnableable(first)) {
    first->SetEnabled(enabled);
    return;
  }
  // Reached both when nothing matched and when the match is of a kind that cannot be switched.
  Log::LogMsg(Log::eWarning, "SceneObjectUtils",
              "Can't set enable <" + type.Name() + "> on " + obj->name, obj);
}

}  // namespace Korvane::Helper
