// A behaviour attached to a scene object. The engine calls the message
// methods below; a component overrides the ones it needs.
#pragma once

#include <string>
#include <type_traits>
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
  // Kept from attachment on: a component never changes scene object, and a
  // scene object keeps its Transform for life, so no lookup is needed.
  Transform* transform() const { return transform_; }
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
  friend class RoutineScheduler;
  SceneObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // owner_'s, set with it
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and not yet undone by OnDisable
  bool destroyQueued_ = false;
  int order_ = 0;
  unsigned frameMessages_ = 0;  // FrameMessages bits of its type
  std::uint64_t sequence_ = 0;
  int routineEntries_ = 0;  // entries in the world's routine list that it owns
};

// Execution order of a component type (lower runs first; default 0).
void SetExecutionOrder(std::type_index type, int order);
int GetExecutionOrder(std::type_index type);
template <class T>
void SetExecutionOrder(int order) {
  SetExecutionOrder(std::type_index(typeid(T)), order);
}

// The per-frame messages a type implements. A type that keeps the empty one
// it inherits from Component is left out of that message's pass, so a frame
// costs in proportion to the components that have work in it.
namespace FrameMessages {
constexpr unsigned kFixedUpdate = 1u << 0;
constexpr unsigned kUpdate = 1u << 1;
constexpr unsigned kLateUpdate = 1u << 2;
constexpr unsigned kOnGUI = 1u << 3;
constexpr unsigned kAll = kFixedUpdate | kUpdate | kLateUpdate | kOnGUI;

// Found at compile time: `&T::Update` names Component's own function only
// when no class from Component down to T declares one. A name that cannot be
// taken (private or ambiguous) counts as implemented.
template <class T>
constexpr unsigned Of() {
  using Message = void (Component::*)();
  unsigned m = 0;
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Message>) m |= kFixedUpdate;
  } else {
    m |= kFixedUpdate;
  }
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), Message>) m |= kUpdate;
  } else {
    m |= kUpdate;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Message>) m |= kLateUpdate;
  } else {
    m |= kLateUpdate;
  }
  if constexpr (requires { &T::OnGUI; }) {
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), Message>) m |= kOnGUI;
  } else {
    m |= kOnGUI;
  }
  return m;
}

// Types never registered get every pass.
void Register(std::type_index type, unsigned messages);
unsigned Get(std::type_index type);
template <class T>
void Register() {
  static const bool once = (Register(std::type_index(typeid(T)), Of<T>()), true);
  (void)once;
}
}  // namespace FrameMessages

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
