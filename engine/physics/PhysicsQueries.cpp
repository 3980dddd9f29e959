// Queries against the world as it stands: rays, sphere sweeps, box and
// sphere overlaps and shape bounds. Each brings the simulation up to date
// with the scene first, so what was moved this frame is found where it is.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t mask, bool triggers) {
  std::vector<RaycastHit> hits;
  // A direction too short to normalize finds nothing, and neither does a distance that is zero,
  // negative or not a number, since the comparison is written to fail for NaN.
  if (glm::length(direction) < 1e-9f || !(maxDistance > 0)) return hits;
  Sync();
  const Vec3 dir = glm::normalize(direction);
  // An infinite distance is cut to 100000 so that the end point of the ray stays finite.
  const float len = std::min(maxDistance, 1e5f);
  struct Cb : btCollisionWorld::RayResultCallback {
    Impl* impl;
    std::uint32_t mask;
    bool triggers;
    float len;
    Vec3 from, to;
    std::vector<RaycastHit>* out;
    std::unordered_map<const Collider*, std::size_t> index;
    // This replaces Bullet's group and mask check. Layers are tested per hit instead, as the
    // colliders of one body may lie on different layers.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return SlotOf(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
      // For a compound, Bullet puts the index of the child it hit into m_triangleIndex. Without
      // shape info there is no child, and -1 is passed to Resolve.
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderSlot* s = impl->Resolve(r.m_collisionObject, child);
      if (!Impl::Accept(s, mask, triggers)) return m_closestHitFraction;
      const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() *
                                                   r.m_hitNormalLocal;
      RaycastHit h;
      h.collider = s->collider;
      // The fraction runs from 0 to 1 along the ray, so 0.25 of a length of 40 is a distance of
      // 10.
      h.distance = r.m_hitFraction * len;
      h.point = from + (to - from) * static_cast<float>(r.m_hitFraction);
      h.normal = glm::normalize(FromBt(n));
      h.rigidbody = s->attached;
      h.transform = s->collider->transform();
      // One hit per collider: its nearest.
      auto it = index.find(s->collider);
      if (it == index.end()) {
        index[s->collider] = out->size();
        out->push_back(h);
      } else if (h.distance < (*out)[it->second].distance) {
        (*out)[it->second] = h;
      }
      // The closest fraction is returned unchanged so that the ray is not shortened. Returning the
      // hit's own fraction would lose the colliders behind it.
      return m_closestHitFraction;
    }
  } cb;
  cb.impl = impl_.get();
  cb.mask = mask;
  cb.triggers = triggers;
  cb.len = len;
  cb.from = origin;
  cb.to = origin + dir * len;
  cb.out = &hits;
  impl_->world.rayTest(ToBt(cb.from), ToBt(cb.to), cb);
  // Bullet reports hits in no promised order, so they are sorted nearest first. The index map
  // holds places in the list and is of no use after this.
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// Finds the first accepted collider a moving sphere meets. When it returns false, hit is left as
// the caller passed it.
bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                              std::uint32_t mask, bool triggers, RaycastHit& hit) {
  if (glm::length(direction) < 1e-9f || !(maxDistance > 0) || !(radius > 0)) return false;
  Sync();
  const Vec3 dir = glm::normalize(direction);
  const float len = std::min(maxDistance, 1e5f);
  struct Cb : btCollisionWorld::ConvexResultCallback {
    Impl* impl;
    std::uint32_t mask;
    bool triggers;
    ColliderSlot* best = nullptr;
    btVector3 normal, point;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return SlotOf(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderSlot* s = impl->Resolve(r.m_hitCollisionObject, child);
      if (!Impl::Accept(s, mask, triggers)) return m_closestHitFraction;
      // Only a nearer hit is taken, and storing its fraction lets Bullet skip what lies farther. A
      // rejected collider leaves the fraction alone, so it cannot hide an accepted one behind it.
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      best = s;
      normal = normalInWorldSpace
                   ? r.m_hitNormalLocal
                   : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      // The point is kept as a world position as it stands, while the normal may first need
      // turning out of the object's frame.
      point = r.m_hitPointLocal;
      return r.m_hitFraction;
    }
  } cb;
  cb.impl = impl_.get();
  cb.mask = mask;
  cb.triggers = triggers;
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * len));
  impl_->world.convexSweepTest(&sphere, from, to, cb, 0.0f);
  if (!cb.best) return false;
  hit.collider = cb.best->collider;
  // This is how far the sphere's centre travelled, not how far away the contact is. A sphere of
  // radius 0.5 moving from x = 0 to a wall at x = 10 reports 9.5, with the point at x = 10.
  hit.distance = cb.m_closestHitFraction * len;
  hit.point = FromBt(cb.point);
  hit.normal = glm::normalize(FromBt(cb.normal));
  hit.rigidbody = cb.best->attached;
  hit.transform = cb.best->collider->transform();
  return true;
}

std::vector<Collider*> PhysicsWorld::Overlap(bool sphere, Vec3 center, Vec3 halfExtents,
                                             Quat orientation, std::uint32_t mask, bool triggers,
                                             bool firstOnly) {
  std::vector<Collider*> out;
  Sync();
  std::unique_ptr<btConvexShape> shape;
  // A sphere takes its radius from halfExtents.x alone. The other two components are not read.
  if (sphere)
    shape = std::make_unique<btSphereShape>(std::max(halfExtents.x, 1e-5f));
  else {
    // Negative extents count as positive ones, and a flat box gets a tiny thickness so that the
    // shape is not degenerate.
    auto box = std::make_unique<btBoxShape>(ToBt(glm::max(Abs(halfExtents), Vec3(1e-5f))));
    box->setMargin(0);
    shape = std::move(box);
  }
  // The probe is never added to the world. It only has to live until contactTest returns, and so
  // does the shape it points at.
  btCollisionObject probe;
  probe.setCollisionShape(shape.get());
  probe.setWorldTransform(ToBt(center, orientation));
  struct Cb : btCollisionWorld::ContactResultCallback {
    Impl* impl;
    std::uint32_t mask;
    bool triggers;
    btCollisionObject* probe;
    std::vector<ColliderSlot*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return SlotOf(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      // Bullet may hand over the probe as either object, so the other one and its child index are
      // picked by comparing pointers.
      const bool first = w0->getCollisionObject() == probe;
      ColliderSlot* s = impl->Resolve(first ? w1->getCollisionObject() : w0->getCollisionObject(),
                                      first ? i1 : i0);
      if (!Impl::Accept(s, mask, triggers)) return 0;
      // The callback comes once per contact point, so a box resting on a collider with four points
      // would otherwise list it four times.
      if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
      return 0;
    }
  } cb;
  cb.impl = impl_.get();
  cb.mask = mask;
  cb.triggers = triggers;
  cb.probe = &probe;
  impl_->world.contactTest(&probe, cb);
  // Slots are numbered as they are added, so results come in that order whatever way Bullet walked
  // the scene. With firstOnly the earliest added collider is returned.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderSlot* a, const ColliderSlot* b) { return a->seq < b->seq; });
  for (ColliderSlot* s : cb.found) {
    out.push_back(s->collider);
    if (firstOnly) break;
  }
  return out;
}

bool PhysicsWorld::ShapeBounds(const Collider* c, Bounds& out) {
  ColliderSlot* s = c->slot_;
  if (!s) return false;
  Sync();
  // The shape is looked at after the sync because that is where it gets built or replaced. A
  // collider without a slot or shape gives false and leaves out unchanged.
  if (!s->shape) return false;
  btVector3 mn, mx;
  s->shape->getAabb(Impl::ShapePose(s), mn, mx);
  out.SetMinMax(FromBt(mn), FromBt(mx));
  return true;
}

}  // namespace Engine
