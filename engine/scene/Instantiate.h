// Copies of a live hierarchy or a template: a deep copy through the type
// registry, with references inside the copy pointing to the copies. The copy
// is awake (Awake/OnEnable have run) when these return.
#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

class SceneObject;
class Transform;
class Component;

SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation,
                         Transform* parent = nullptr);
// Copies the component's object and returns the copy's matching component.
Component* InstantiateComponent(const Component* original, Vec3 position, Quat rotation,
                                Transform* parent = nullptr);

template <class T>
T* Instantiate(const T* original, Vec3 position, Quat rotation, Transform* parent = nullptr) {
  return static_cast<T*>(InstantiateComponent(original, position, rotation, parent));
}

}  // namespace Engine
