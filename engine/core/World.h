// The engine's live state: it owns every scene object, runs the lifecycle
// callbacks (Awake, OnEnable, Start, OnDisable, OnDestroy), keeps the
// behaviour and per-frame pass lists in execution order and the pending
// destroys. The scene list lives in SceneRegistry and the routines in
// RoutineScheduler; the world forwards to both. Engine-internal; the layers
// above use SceneObject, Component and the scene manager instead.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RootList.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneRegistry.h"

namespace Engine {

class World {
 public:
  static World& Get();
  static bool Exists();
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Scenes.
  SceneData& CreateScene(const std::string& name, const std::string& path, int buildIndex) {
    return scenes_.Create(name, path, buildIndex);
  }
  SceneData* FindScene(int handle) { return scenes_.Find(handle); }
  const std::vector<std::unique_ptr<SceneData>>& Scenes() const { return scenes_.All(); }
  int ActiveSceneHandle() const { return scenes_.ActiveHandle(); }
  void SetActiveSceneHandle(int handle) { scenes_.SetActiveHandle(handle); }
  SceneData& KeepScene() { return scenes_.Keep(); }
  // Destroys the scene's objects now (with callbacks) and forgets the scene.
  void RemoveScene(int handle);
  void MoveToScene(SceneObject* root, int sceneHandle);

  // Objects.
  // Registers a fully built hierarchy with a scene and runs Awake/OnEnable
  // for whatever of it is active.
  void AttachHierarchy(SceneObject* root, int sceneHandle);
  // Several roots of one scene: all registered first, then woken in order.
  void AttachHierarchies(const std::vector<SceneObject*>& roots, int sceneHandle);
  // Takes ownership of a detached object (built by a loader or Instantiate).
  SceneObject* Adopt(std::unique_ptr<SceneObject> object);
  // A detached object; `transform` replaces the plain Transform (a RectTransform).
  std::unique_ptr<SceneObject> NewDetached(const std::string& name,
                                           std::unique_ptr<Transform> transform = nullptr);
  // Places a detached child under a detached or attached parent before attaching.
  void LinkDetached(SceneObject* child, Transform* parent);
  void DiscardDetached(SceneObject* root);
  const std::vector<SceneObject*>& Objects() const;

  void AddComponent(SceneObject* owner, std::unique_ptr<Component> component);
  void SetComponentEnabled(Component* c, bool enabled);
  void SetActive(SceneObject* o, bool active);
  void ActiveChanged(SceneObject* o, bool wasActiveInHierarchy);
  void Reparent(Transform* child, Transform* newParent);
  int RootIndex(const SceneObject* o) const;
  void SetRootIndex(SceneObject* o, int index);

  void Destroy(Object* o, float delay);
  void DestroyImmediate(Object* o);

  // Routines.
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(Component* owner, RoutineHandle handle) { routines_.Stop(owner, handle); }
  void StopAllRoutines(Component* owner) { routines_.StopAllOf(owner); }
  std::size_t RoutineCount() const { return routines_.Count(); }

  // Frame phases, in frame order.
  void RunStarts();
  void RunFixedUpdate();
  void ResumeFixedRoutines();
  void RunUpdate();
  void ResumeFrameRoutines();
  void RunLateUpdate();
  void RunOnGUI();
  void ResumeEndOfFrameRoutines();
  void EndOfFrame();
  void BroadcastPause(bool paused);
  // Routines started between frames resume in the next one; routines started
  // during a frame wait for the frame after it.
  void SetFrameInProgress(bool inProgress) { frameInProgress_ = inProgress; }
  // The frame a request made now belongs to: between frames, the one just ended.
  std::int64_t RequestFrame() const;

  // Behaviours in execution order, for systems that dispatch messages.
  template <class Fn>
  void ForEachBehaviour(Fn&& fn) {
    const std::vector<Component*> snapshot = behaviours_;
    for (Component* c : snapshot)
      if (Runnable(c)) fn(c);
  }
  static bool Runnable(const Component* c);

  // Tears everything down with callbacks; used when the runtime ends.
  void Shutdown();

 private:
  friend class SceneObject;
  struct DelayedDestroy {
    Ref<Object> target;
    float time;
  };

  void Register(SceneObject* root, int sceneHandle);
  void Awaken(SceneObject* root);
  void Disable(SceneObject* root);
  void RefreshActive(SceneObject* o);
  void InsertBehaviour(Component* c);
  static bool RunsBefore(const Component* a, const Component* b);
  static void InsertOrdered(std::vector<Component*>& list, Component* c);
  // One per-frame pass: the components of `list` that are started and
  // runnable, in execution order.
  void RunPass(int message, void (Component::*fn)());
  void FlushDeferredInserts();
  void DestroyObjectNow(SceneObject* o);
  void DestroyComponentNow(Component* c);
  void Unlink(SceneObject* o);
  // The list a root belongs in by its parent and scene, and the one it is in.
  RootList* RootListOf(const SceneObject* o);
  void AddRoot(RootList& list, SceneObject* o);
  void RemoveRoot(SceneObject* o);

  std::vector<std::unique_ptr<SceneObject>> owned_;
  mutable std::vector<SceneObject*> objectList_;
  mutable bool objectsDirty_ = false;  // destroyed objects still listed
  void ReleaseOwned(SceneObject* o);
  std::vector<Component*> behaviours_;
  bool behavioursDirty_ = false;
  // Subsets of behaviours_, same order: the components whose type implements
  // FixedUpdate, Update, LateUpdate, OnGUI (by FrameMessages bit).
  static constexpr int kFrameMessageCount = 4;
  std::array<std::vector<Component*>, kFrameMessageCount> passLists_;
  // Components added while a pass walks the lists join them after it: none
  // of them is started yet, so none would have run in that pass.
  int passDepth_ = 0;
  std::vector<Component*> deferredInserts_;
  // Behaviours not started yet, in execution order; RunStarts looks at these only.
  std::vector<Component*> startPending_;
  SceneRegistry scenes_;
  std::uint64_t nextSequence_ = 1;
  RoutineScheduler routines_;

  std::vector<Object*> pendingDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  bool shuttingDown_ = false;
  bool frameInProgress_ = false;
};

}  // namespace Engine
