// The world's ownership, lifecycle and pass lists; see World.h.
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {
World* gWorld = nullptr;

// The defaults hold for types that registered nothing: order 0 and all frame messages.
struct TypeTraits {
  int order = 0;
  unsigned messages = FrameMessages::kAll;
};

std::unordered_map<std::type_index, TypeTraits>& TypeTable() {
  static std::unordered_map<std::type_index, TypeTraits> table;
  return table;
}

// Looks up with find rather than operator[], so asking about an unknown type adds no entry.
const TypeTraits& TraitsOf(std::type_index type) {
  static const TypeTraits kDefault;
  auto it = TypeTable().find(type);
  return it == TypeTable().end() ? kDefault : it->second;
}

}  // namespace

// InsertBehaviour copies order and messages into the component, so a change here reaches only
// components inserted afterwards.
void SetExecutionOrder(std::type_index type, int order) { TypeTable()[type].order = order; }
int GetExecutionOrder(std::type_index type) { return TraitsOf(type).order; }

namespace FrameMessages {
void Register(std::type_index type, unsigned messages) { TypeTable()[type].messages = messages; }
unsigned Get(std::type_index type) { return TraitsOf(type).messages; }
}  // namespace FrameMessages

World& World::Get() {
  assert(gWorld && "no engine runtime");
  return *gWorld;
}
bool World::Exists() { return gWorld != nullptr; }

World::World() {
  assert(!gWorld && "one runtime at a time");
  gWorld = this;
}

World::~World() {
  // Runs while gWorld is still set, because the OnDisable and OnDestroy calls it makes may use
  // World::Get.
  Shutdown();
  gWorld = nullptr;
}

// ---------------------------------------------------------------- scenes

void World::RemoveScene(int handle) {
  SceneData* scene = FindScene(handle);
  if (!scene) return;
  // A copy, since destroying a root takes it out of the scene's own list. A callback may also
  // destroy a later root of the copy, hence the IsAlive check.
  const std::vector<SceneObject*> roots = scene->roots.Items();
  for (SceneObject* r : roots)
    if (r->IsAlive()) DestroyObjectNow(r);
  // Roots made by the callbacks above outlive the list they joined.
  for (SceneObject* r : scene->roots.Items()) r->rootList_ = nullptr;
  // Comes last because it frees the scene data, the root list included.
  scenes_.Erase(handle);
}

void World::MoveToScene(SceneObject* root, int sceneHandle) {
  if (root->transform()->parent()) {
    Debug::LogError("Only root objects can move to another scene: '" + root->name + "'");
    return;
  }
  RemoveRoot(root);
  // Each object stores its scene handle, so the whole subtree has to be rewritten, not just the
  // root.
  root->VisitHierarchy(true, [&](SceneObject* o) {
    o->sceneHandle_ = sceneHandle;
    return true;
  });
  if (SceneData* s = FindScene(sceneHandle)) AddRoot(s->roots, root);
}

// The list the object belongs in by its scene handle, in contrast to rootList_, the list it is in
// now. Null for a child or an unknown scene.
RootList* World::RootListOf(const SceneObject* o) {
  if (o->transform()->parent()) return nullptr;
  SceneData* s = FindScene(o->sceneHandle_);
  return s ? &s->roots : nullptr;
}

// An object is in one root list at most, and in none while it has a parent.
void World::AddRoot(RootList& list, SceneObject* o) {
  // A root already in this list keeps its place instead of moving to the end.
  if (o->rootList_ == &list) return;
  RemoveRoot(o);
  list.Append(o);
}

void World::RemoveRoot(SceneObject* o) {
  if (o->rootList_) o->rootList_->Remove(o);
}

int World::RootIndex(const SceneObject* o) const {
  if (!o->rootList_) return 0;
  o->rootList_->Items();  // closes up, so the slot is the index
  return static_cast<int>(o->rootSlot_);
}

void World::SetRootIndex(SceneObject* o, int index) {
  RootList* list = RootListOf(o);
  if (!list) return;
  RemoveRoot(o);
  // Negative indices become 0 before the cast, which would turn -1 into a huge number.
  list->Insert(o, static_cast<std::size_t>(std::max(index, 0)));
}

// ---------------------------------------------------------------- objects

std::unique_ptr<SceneObject> World::NewDetached(const std::string& name,
                                                std::unique_ptr<Transform> t) {
  // Belongs to the caller until Adopt hands it to the world. The Transform goes in as the first
  // component and is its own transform_.
  std::unique_ptr<SceneObject> o(new SceneObject());
  o->name = name;
  if (!t) t = std::make_unique<Transform>();
  o->transform_ = t.get();
  t->owner_ = o.get();
  t->transform_ = t.get();
  o->componentList_.push_back(t.get());
  o->components_.push_back(std::move(t));
  return o;
}

// Changes links only, without callbacks. Root list, scene handle and active state are settled by
// Register and RefreshActive when the hierarchy is attached.
void World::LinkDetached(SceneObject* child, Transform* parent) {
  Transform* t = child->transform();
  if (t->parent_) t->parent_->RemoveChild(t);
  t->parent_ = parent;
  if (parent) parent->children_.push_back(t);
  t->MarkDirty();
}

SceneObject* World::Adopt(std::unique_ptr<SceneObject> object) {
  SceneObject* raw = object.get();
  // The slot in owned_, which ReleaseOwned uses to find the object without a search.
  raw->worldIndex_ = owned_.size();
  owned_.push_back(std::move(object));
  return raw;
}

// Constant time, so tearing a big scene down stays linear.
void World::ReleaseOwned(SceneObject* o) {
  const std::size_t i = o->worldIndex_;
  // Skips objects that were not adopted or have been released already.
  if (i >= owned_.size() || owned_[i].get() != o) return;
  // Only ownership moves; the memory stays until the graveyard is cleared, so raw pointers in
  // lists and running callbacks can still be read.
  graveyard_.push_back(std::move(owned_[i]));
  if (i + 1 != owned_.size()) {
    // The last object fills the gap: releasing A from A, B, C leaves C, B, and C's index becomes
    // 0.
    owned_[i] = std::move(owned_.back());
    owned_[i]->worldIndex_ = i;
  }
  owned_.pop_back();
}

// The destroyed are dropped at the first read after a destruction, so tearing down many objects
// costs one sweep.
const std::vector<SceneObject*>& World::Objects() const {
  if (objectsDirty_) {
    objectList_.erase(std::remove_if(objectList_.begin(), objectList_.end(),
                                     [](SceneObject* o) { return !o->IsAlive(); }),
                      objectList_.end());
    objectsDirty_ = false;
  }
  return objectList_;
}

void World::DiscardDetached(SceneObject* root) {
  // Never attached: no callbacks ran, so the hierarchy just goes away.
  std::vector<SceneObject*> all;
  root->VisitHierarchy(true, [&](SceneObject* o) {
    all.push_back(o);
    return true;
  });
  // A parent outside the discarded part would otherwise keep a pointer to freed memory.
  if (Transform* p = root->transform()->parent()) p->RemoveChild(root->transform());
  for (SceneObject* o : all) {
    o->MarkDestroyed();
    for (Component* c : o->componentList_) c->MarkDestroyed();
  }
  for (SceneObject* o : all) ReleaseOwned(o);
}

void World::AttachHierarchy(SceneObject* root, int sceneHandle) {
  AttachHierarchies({root}, sceneHandle);
}

void World::AttachHierarchies(const std::vector<SceneObject*>& roots, int sceneHandle) {
  // All roots are registered before the first Awake, so an Awake in one hierarchy already finds
  // the objects of the others in the world's lists.
  for (SceneObject* root : roots) Register(root, sceneHandle);
  for (SceneObject* root : roots) {
    RefreshActive(root);
    Awaken(root);
  }
}

void World::Register(SceneObject* root, int sceneHandle) {
  SceneData* scene = FindScene(sceneHandle);
  root->VisitHierarchy(true, [&](SceneObject* o) {
    // Objects attached earlier must not enter the lists a second time.
    if (o->attached_) return true;
    o->attached_ = true;
    o->sceneHandle_ = sceneHandle;
    objectList_.push_back(o);
    for (Component* c : o->componentList_) InsertBehaviour(c);
    return true;
  });
  if (!root->transform()->parent() && scene) AddRoot(scene->roots, root);
}

// Sorts by order, then by time of insertion, so no two components tie. Orders 0, 0, -10 inserted
// in that sequence run as third, first, second.
bool World::RunsBefore(const Component* a, const Component* b) {
  if (a->order_ != b->order_) return a->order_ < b->order_;
  return a->sequence_ < b->sequence_;
}

// New components usually belong at the end.
void World::InsertOrdered(std::vector<Component*>& list, Component* c) {
  if (list.empty() || RunsBefore(list.back(), c)) {
    list.push_back(c);
    return;
  }
  // The binary search needs the list sorted by RunsBefore, so order_ and sequence_ must not change
  // while a component is listed.
  list.insert(std::upper_bound(list.begin(), list.end(), c, RunsBefore), c);
}

void World::InsertBehaviour(Component* c) {
  // typeid of the object gives its most derived type; traits registered for a base class are not
  // inherited.
  const TypeTraits& traits = TraitsOf(std::type_index(typeid(*c)));
  c->order_ = traits.order;
  c->sequence_ = nextSequence_++;
  c->frameMessages_ = traits.messages;
  if (!c->ReceivesMessages()) return;
  InsertOrdered(behaviours_, c);
  InsertOrdered(startPending_, c);
  // RunPass walks its list by index, and an insertion before that index would make it call a
  // component twice. The component waits until the outermost pass is over.
  if (passDepth_ > 0) {
    deferredInserts_.push_back(c);
    return;
  }
  // Bit m of the mask selects list m, numbered as in the RunPass calls below: 0 FixedUpdate, 1
  // Update, 2 LateUpdate, 3 OnGUI. A mask of 6 means Update and LateUpdate.
  for (int m = 0; m < kFrameMessageCount; ++m)
    if (c->frameMessages_ & (1u << m)) InsertOrdered(passLists_[m], c);
}

// Order and sequence were fixed when the component was inserted, so waiting does not change where
// it lands.
void World::FlushDeferredInserts() {
  std::vector<Component*> pending;
  pending.swap(deferredInserts_);
  for (Component* c : pending)
    for (int m = 0; m < kFrameMessageCount; ++m)
      if (c->frameMessages_ & (1u << m)) InsertOrdered(passLists_[m], c);
}

void World::AddComponent(SceneObject* owner, std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = owner;
  c->transform_ = owner->transform_;
  owner->components_.push_back(std::move(component));
  owner->componentList_.push_back(c);
  // On a detached owner the component is only stored; Register lists it later. Under an inactive
  // owner it is listed, but Awake waits for Awaken.
  if (!owner->attached_) return;
  InsertBehaviour(c);
  if (owner->activeInHierarchy_) {
    // Set before the call, so an activation from inside Awake does not call Awake again.
    c->awoken_ = true;
    c->Awake();
    // Checked anew because Awake may have destroyed or disabled the component, deactivated its
    // owner or already caused OnEnable.
    if (c->IsAlive() && c->enabled_ && owner->activeInHierarchy_ && !c->enableCalled_) {
      c->enableCalled_ = true;
      c->OnEnable();
    }
  }
}

// Only computes flags, parents before children because each child reads its parent's result. The
// callers send the callbacks. A detached object counts as inactive whatever its activeSelf_ says.
void World::RefreshActive(SceneObject* o) {
  const Transform* p = o->transform()->parent();
  const bool parentActive = p ? p->sceneObject()->activeInHierarchy_ : true;
  o->activeInHierarchy_ = o->attached_ && parentActive && o->activeSelf_;
  for (Transform* c : o->transform()->children()) RefreshActive(c->sceneObject());
}

void World::Awaken(SceneObject* root) {
  // Awake for the whole newly active part first so that OnEnable and
  // everything after can rely on every sibling being awake.
  std::vector<SceneObject*> active;
  root->VisitHierarchy(false, [&](SceneObject* o) {
    active.push_back(o);
    return true;
  });
  for (SceneObject* o : active) {
    // A copy, because Awake may add or remove components. Those added meanwhile get their Awake
    // from AddComponent.
    const std::vector<Component*> list = o->componentList_;
    for (Component* c : list) {
      if (!c->IsAlive() || c->awoken_ || !o->activeInHierarchy_) continue;
      c->awoken_ = true;
      c->Awake();
    }
  }
  for (SceneObject* o : active) {
    const std::vector<Component*> list = o->componentList_;
    for (Component* c : list) {
      // awoken_ is asked again because the first loop skips objects that a callback has
      // deactivated in the meantime.
      if (!c->IsAlive() || !c->awoken_ || !c->enabled_ || c->enableCalled_ ||
          !o->activeInHierarchy_)
        continue;
      c->enableCalled_ = true;
      c->OnEnable();
    }
  }
}

void World::Disable(SceneObject* root) {
  root->VisitHierarchy(true, [&](SceneObject* o) {
    const std::vector<Component*> list = o->componentList_;
    for (Component* c : list) {
      // Stops the routines of disabled components too, while OnDisable goes only to those that had
      // OnEnable.
      routines_.StopAllOf(c);
      if (c->IsAlive() && c->enableCalled_) {
        // Cleared before the call, so that disabling the component from inside OnDisable does not
        // send the message twice.
        c->enableCalled_ = false;
        c->OnDisable();
      }
    }
    return true;
  });
}

void World::SetActive(SceneObject* o, bool active) {
  if (o->activeSelf_ == active) return;
  // The old state has to be read before ActiveChanged recomputes it. Under an inactive parent both
  // states are false, so only activeSelf_ changes and no callback runs.
  const bool was = o->activeInHierarchy_;
  o->activeSelf_ = active;
  ActiveChanged(o, was);
}

void World::ActiveChanged(SceneObject* o, bool wasActive) {
  if (!o->attached_) return;
  // Objects below that were active before, to be told they no longer are.
  std::vector<SceneObject*> before;
  // Collected before RefreshActive, which clears the flags this walk goes by.
  if (wasActive)
    o->VisitHierarchy(false, [&](SceneObject* x) {
      before.push_back(x);
      return true;
    });
  RefreshActive(o);
  if (o->activeInHierarchy_ && !wasActive) {
    Awaken(o);
  } else if (!o->activeInHierarchy_ && wasActive) {
    for (SceneObject* x : before) {
      const std::vector<Component*> list = x->componentList_;
      for (Component* c : list) {
        routines_.StopAllOf(c);
        if (c->IsAlive() && c->enableCalled_) {
          c->enableCalled_ = false;
          c->OnDisable();
        }
      }
    }
  }
}

void World::SetComponentEnabled(Component* c, bool enabled) {
  if (c->enabled_ == enabled) return;
  // Stored even when no callback can run now; Awaken reads it once the object becomes active.
  c->enabled_ = enabled;
  if (!c->owner_ || !c->owner_->activeInHierarchy_ || !c->awoken_ || !c->IsAlive()) return;
  if (enabled && !c->enableCalled_) {
    c->enableCalled_ = true;
    c->OnEnable();
  } else if (!enabled && c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
}

// Changes links, root lists and scene handles only. Pose and active flags are left to SetParent,
// which calls this between saving and restoring them.
void World::Reparent(Transform* child, Transform* newParent) {
  SceneObject* o = child->sceneObject();
  if (Transform* old = child->parent_) old->RemoveChild(child);
  RemoveRoot(o);
  child->parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(child);
    const int scene = newParent->sceneObject()->sceneHandle_;
    // A child joins its parent's scene with its whole subtree. Detached objects are left out, as
    // Register gives them their handle.
    if (scene != o->sceneHandle_ && o->attached_)
      o->VisitHierarchy(true, [&](SceneObject* x) {
        x->sceneHandle_ = scene;
        return true;
      });
  } else if (o->attached_) {
    // An object that loses its parent stays in its scene and becomes one of its roots.
    if (SceneData* s = FindScene(o->sceneHandle_)) AddRoot(s->roots, o);
  }
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* o, float delay) {
  if (!o || !o->IsAlive()) return;
  if (delay > 0) {
    // Counted in scaled time: a delay of 2 given at time 10 is due at the first EndOfFrame with
    // Time::time at 12 or more. Holding a Ref lets EndOfFrame drop the entry if the target has
    // gone before.
    delayedDestroy_.push_back({Ref<Object>(o), Time::time + delay});
    return;
  }
  if (auto* so = dynamic_cast<SceneObject*>(o)) {
    // One entry in the queue is enough. The object stays alive and keeps running until EndOfFrame.
    if (so->destroyQueued_) return;
    so->destroyQueued_ = true;
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c) && c->owner_) {
      Debug::LogError("Cannot destroy the Transform of '" + c->owner_->name +
                      "'; destroy the scene object instead");
      return;
    }
    if (c->destroyQueued_) return;
    c->destroyQueued_ = true;
  }
  pendingDestroy_.push_back(o);
}

void World::DestroyImmediate(Object* o) {
  if (!o || !o->IsAlive()) return;
  if (auto* so = dynamic_cast<SceneObject*>(o)) {
    // A detached object has had no Awake, so it is discarded without OnDisable or OnDestroy.
    if (!so->attached_) {
      DiscardDetached(so);
      return;
    }
    DestroyObjectNow(so);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c) && c->owner_) {
      Debug::LogError("Cannot destroy the Transform of '" + c->owner_->name +
                      "'; destroy the scene object instead");
      return;
    }
    DestroyComponentNow(c);
  }
}

void World::DestroyComponentNow(Component* c) {
  if (!c->IsAlive()) return;
  SceneObject* owner = c->owner_;
  routines_.StopAllOf(c);
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  // OnDestroy goes only to components that had Awake, and before MarkDestroyed, so it runs on a
  // component that still counts as alive.
  if (c->awoken_) c->OnDestroy();
  c->MarkDestroyed();
  behavioursDirty_ = true;
  if (!owner) return;
  auto& list = owner->componentList_;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  auto it = std::find_if(owner->components_.begin(), owner->components_.end(),
                         [&](auto& p) { return p.get() == c; });
  if (it != owner->components_.end()) {
    // Kept until the end of the frame, because the component may be the one whose code is running
    // and the behaviour lists still point at it.
    graveyard_.push_back(std::move(*it));
    owner->components_.erase(it);
  }
}

void World::DestroyObjectNow(SceneObject* root) {
  if (!root->IsAlive()) return;
  std::vector<SceneObject*> all;
  root->VisitHierarchy(true, [&](SceneObject* o) {
    all.push_back(o);
    return true;
  });
  // OnDisable for everything still enabled, then OnDestroy, children before
  // parents so a parent's OnDestroy still sees nothing half gone above it.
  if (root->activeInHierarchy_) Disable(root);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    SceneObject* o = *it;
    const std::vector<Component*> list = o->componentList_;
    for (Component* c : list) {
      // Disable covered only a root that was active, and callbacks may have started routines or
      // enabled components since. Hence both are handled again here.
      routines_.StopAllOf(c);
      if (!c->IsAlive()) continue;
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
    }
  }
  // Waits until the callbacks are done, so they still see the object below its parent.
  Unlink(root);
  for (SceneObject* o : all) {
    o->activeInHierarchy_ = false;
    for (Component* c : o->componentList_) c->MarkDestroyed();
    o->MarkDestroyed();
  }
  // The behaviour lists are swept in EndOfFrame rather than here, since a pass may be walking one
  // of them.
  behavioursDirty_ = true;
  for (SceneObject* o : all) ReleaseOwned(o);
  objectsDirty_ = true;
}

void World::Unlink(SceneObject* root) {
  Transform* t = root->transform();
  if (Transform* p = t->parent_) {
    p->RemoveChild(t);
    t->parent_ = nullptr;
    // Without the parent the world pose is a different one.
    t->MarkDirty();
  }
  RemoveRoot(root);
}

// ---------------------------------------------------------------- routines

std::int64_t World::RequestFrame() const {
  // Between frames a routine is dated one frame back: with frameCount at 7 it gets 6.
  return frameInProgress_ ? Time::frameCount : Time::frameCount - 1;
}

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
  return routines_.Start(owner, std::move(routine), RequestFrame());
}

// ---------------------------------------------------------------- frame phases

bool World::Runnable(const Component* c) {
  // Asked right before each call, because destroyed, disabled and inactive components stay in the
  // lists.
  return c->IsAlive() && c->enabled_ && c->awoken_ && c->owner_ && c->owner_->activeInHierarchy_;
}

void World::RunStarts() {
  // Components that become startable during a Start call start in this pass.
  for (bool again = true; again;) {
    again = false;
    // A copy, since Start may add components to startPending_. The rounds go on until one starts
    // nothing: if A's Start enables B, B starts in the second round at the latest.
    const std::vector<Component*> snapshot = startPending_;
    for (Component* c : snapshot) {
      if (!Runnable(c) || c->started_) continue;
      c->started_ = true;
      c->Start();
      again = true;
    }
  }
  // The destroyed leave with the behaviour list at the end of the frame.
  startPending_.erase(std::remove_if(startPending_.begin(), startPending_.end(),
                                     [](const Component* c) { return c->started_; }),
                      startPending_.end());
}

void World::RunPass(int message, void (Component::*fn)()) {
  // Walked in place: additions wait in deferredInserts_, and the destroyed
  // stay listed (and unrunnable) until the end of the frame.
  const std::vector<Component*>& list = passLists_[message];
  // A counter rather than a flag, because a callback may set off another pass; the waiting inserts
  // go in when the outermost one ends.
  ++passDepth_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    // Before its Start a component gets no frame message, even if it is enabled and awake.
    if (c->started_ && Runnable(c)) (c->*fn)();
  }
  if (--passDepth_ == 0 && !deferredInserts_.empty()) FlushDeferredInserts();
}

void World::RunFixedUpdate() { RunPass(0, &Component::FixedUpdate); }
void World::ResumeFixedRoutines() { routines_.Resume(RoutineScheduler::Phase::kFixed); }
void World::RunUpdate() { RunPass(1, &Component::Update); }
void World::ResumeFrameRoutines() { routines_.Resume(RoutineScheduler::Phase::kFrame); }
void World::RunLateUpdate() { RunPass(2, &Component::LateUpdate); }
void World::RunOnGUI() { RunPass(3, &Component::OnGUI); }
void World::ResumeEndOfFrameRoutines() { routines_.Resume(RoutineScheduler::Phase::kEndOfFrame); }

void World::BroadcastPause(bool paused) {
  ForEachBehaviour([&](Component* c) { c->OnApplicationPause(paused); });
}

void World::EndOfFrame() {
  // Delayed destroys whose time has come join this frame's pending ones.
  for (auto& d : delayedDestroy_)
    if (d.target && Time::time >= d.time) {
      // With a delay of 0 this adds to pendingDestroy_, so the list being walked does not grow.
      // Reset then marks the entry for removal below.
      Destroy(d.target.Get(), 0);
      d.target.Reset();
    }
  delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                       [](const DelayedDestroy& d) { return !d.target; }),
                        delayedDestroy_.end());
  // Destroying may queue more destroys (from OnDestroy); drain until quiet.
  while (!pendingDestroy_.empty()) {
    // Swapped out so that a Destroy call from a callback adds to the next batch and not to the
    // vector being walked.
    std::vector<Object*> batch;
    batch.swap(pendingDestroy_);
    for (Object* o : batch) {
      // An earlier entry of the batch may have taken this one along, as a parent does with its
      // child.
      if (!o->IsAlive()) continue;
      if (auto* so = dynamic_cast<SceneObject*>(o))
        DestroyObjectNow(so);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }
  if (behavioursDirty_) {
    // These lists hold raw pointers, so the dead must leave them before the graveyard is cleared.
    const auto dead = [](const Component* c) { return !c->IsAlive(); };
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), dead),
                      behaviours_.end());
    for (auto& list : passLists_)
      list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
    startPending_.erase(std::remove_if(startPending_.begin(), startPending_.end(), dead),
                        startPending_.end());
    deferredInserts_.erase(std::remove_if(deferredInserts_.begin(), deferredInserts_.end(), dead),
                           deferredInserts_.end());
    behavioursDirty_ = false;
  }
  Objects();  // drop the destroyed from the list before their memory goes
  graveyard_.clear();
}

void World::Shutdown() {
  // A callback during the teardown may call this again; the inner call does nothing.
  if (shuttingDown_) return;
  shuttingDown_ = true;
  while (!scenes_.empty()) RemoveScene(scenes_.LastHandle());
  // Objects never attached to a scene (templates, half-built loads).
  while (!owned_.empty()) {
    // Climbs from the last object to the top of its hierarchy, so the whole of it goes in one
    // round.
    SceneObject* o = owned_.back().get();
    while (o->transform()->parent()) o = o->transform()->parent()->sceneObject();
    const std::size_t before = owned_.size();
    if (o->attached_)
      DestroyObjectNow(o);
    else
      DiscardDetached(o);
    // If the round left the count unchanged, the last object is given up directly, so the loop
    // does not repeat itself on it.
    if (owned_.size() == before) {
      graveyard_.push_back(std::move(owned_.back()));
      owned_.pop_back();
    }
  }
  routines_.Clear();
  pendingDestroy_.clear();
  delayedDestroy_.clear();
  behaviours_.clear();
  for (auto& list : passLists_) list.clear();
  startPending_.clear();
  deferredInserts_.clear();
  objectList_.clear();
  graveyard_.clear();
  // Lets Shutdown run again, as the destructor does after an explicit call.
  shuttingDown_ = false;
}

}  // namespace Engine
