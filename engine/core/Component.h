// A behaviour attached to a scene object. The engine calls the message
// methods below; a component overrides the ones it needs.
#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject* sceneObject() const { return owner_; }
  Transform* transform() const;
  const std::string& objectName() const;

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awake and on an active object.
  bool isActiveAndEnabled() const;

  // Name under which the type is registered, or the C++ name when it is not.
  std::string TypeName() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Runs the routine at once up to its first wait, then once per frame (or
  // after its wait) while this component's scene object is active.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Messages.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnGUI() {}

  // Transforms and other engine parts that take no per-frame messages.
  virtual bool ReceivesMessages() const { return true; }

  bool IsAwake() const { return awoken_; }
  bool IsStarted() const { return started_; }

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and not yet undone by OnDisable
  bool destroyQueued_ = false;
  int order_ = 0;
  std::uint64_t sequence_ = 0;
};

// Execution order of a component type (lower runs first; default 0).
void SetExecutionOrder(std::type_index type, int order);
int GetExecutionOrder(std::type_index type);
template <class T>
void SetExecutionOrder(int order) {
  SetExecutionOrder(std::type_index(typeid(T)), order);
}

}  // namespace Engine

#include "engine/core/SceneObject.h"

namespace Engine {
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return owner_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return owner_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return owner_->GetComponentsInChildren<T>(includeInactive);
}
}  // namespace Engine
