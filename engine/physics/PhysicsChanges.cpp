// Which slots to look at: the world follows the transforms of its colliders
// and bodies through a change list, and turns what the list reports into
// marks on the slots, so a sync visits what moved rather than every slot.
#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

void PhysicsWorld::Impl::Follow(Transform* t, ColliderSlot* s, BodySlot* b) {
  std::unique_ptr<FollowedTransform>& f = followed[t];
  if (!f) {
    f = std::make_unique<FollowedTransform>();
    if (!moved.Follow(t, f.get())) unsignalled.push_back(f.get());
  }
  if (s) f->colliders.push_back(s);
  if (b) f->bodies.push_back(b);
}

void PhysicsWorld::Impl::Unfollow(Transform* t, ColliderSlot* s, BodySlot* b) {
  const auto it = followed.find(t);
  if (it == followed.end()) return;
  FollowedTransform* f = it->second.get();
  f->colliders.erase(std::remove(f->colliders.begin(), f->colliders.end(), s), f->colliders.end());
  f->bodies.erase(std::remove(f->bodies.begin(), f->bodies.end(), b), f->bodies.end());
  if (!f->colliders.empty() || !f->bodies.empty()) return;
  moved.Unfollow(t);
  unsignalled.erase(std::remove(unsignalled.begin(), unsignalled.end(), f), unsignalled.end());
  followed.erase(it);
}

void PhysicsWorld::Impl::TakeMoved() {
  if (indicesDirty) {
    indicesDirty = false;
    for (std::size_t i = 0; i < colliders.size(); ++i)
      colliders[i]->index = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < bodies.size(); ++i)
      bodies[i]->index = static_cast<std::uint32_t>(i);
    checkMarks.Reset(colliders.size(), true);
    ownMarks.Reset(colliders.size(), true);
    poseMarks.Reset(bodies.size(), true);
    marksPending = true;
  }
  const auto mark = [this](const FollowedTransform* f) {
    for (const ColliderSlot* s : f->colliders) {
      checkMarks.Set(s->index);
      ownMarks.Set(s->index);
    }
    for (const BodySlot* b : f->bodies) poseMarks.Set(b->index);
    marksPending = true;
  };
  if (!moved.empty()) moved.Take([&](void* tag) { mark(static_cast<FollowedTransform*>(tag)); });
  for (const FollowedTransform* f : unsignalled) mark(f);
}

}  // namespace Engine
