// Contact and trigger events: after each step, which trigger pairs began,
// went on or ended and which solid pairs began touching, turned into the
// messages the scene's components receive.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <map>
#include <unordered_set>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little
// apart until they break).
constexpr float kTouchDistance = 0.005f;

// True for a collider that belongs to a body, is a character, or has been re-posed by
// SyncOwnObjects since it was placed. TriggerPairAllowed needs this of at least one side, so a
// trigger overlapping unmoved scenery reports nothing.
bool CanMove(const ColliderSlot* s) { return s->attached || s->isCharacter || s->moved; }

// Puts the smaller id in the high half, so both orders of a pair give one key: ids 7 and 3 give (3
// << 32) | 7 either way. A negative id becomes a large unsigned one and still yields a distinct
// key.
std::uint64_t PairKey(const Collider* a, const Collider* b) {
  auto x = static_cast<std::uint32_t>(a->GetInstanceID());
  auto y = static_cast<std::uint32_t>(b->GetInstanceID());
  if (x > y) std::swap(x, y);
  return (static_cast<std::uint64_t>(x) << 32) | y;
}

// A sphere or capsule as the segment its surface is round about.
struct Segment {
  Vec3 a, b;
  float radius;
};

// Fills out and returns true for spheres and capsules. For another shape it returns false and
// leaves out unset, and ShapesOverlap goes on to GJK.
bool AsSegment(const btCollisionShape* shape, const btTransform& x, Segment& out) {
  const int type = shape->getShapeType();
  if (type == SPHERE_SHAPE_PROXYTYPE) {
    out.a = out.b = FromBt(x.getOrigin());
    out.radius = static_cast<const btSphereShape*>(shape)->getRadius();
    return true;
  }
  if (type == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* c = static_cast<const btCapsuleShape*>(shape);
    // The basis column is the capsule's axis in world space. Bullet's half height leaves out the
    // round caps, so the segment ends at the cap centres and the radius covers the rest.
    const btVector3 axis = x.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
    out.a = FromBt(x.getOrigin() - axis);
    out.b = FromBt(x.getOrigin() + axis);
    out.radius = c->getRadius();
    return true;
  }
  return false;
}

// Both shapes must be convex, because the GJK path casts them without a check. MakeShape builds
// only boxes, spheres and capsules, which are.
bool ShapesOverlap(const btCollisionShape* a, const btTransform& xa, const btCollisionShape* b,
                   const btTransform& xb) {
  Segment sa, sb;
  if (AsSegment(a, xa, sa) && AsSegment(b, xb, sb)) {
    const float r = sa.radius + sb.radius;
    const SegmentClosestPoints near = Mathf::ClosestPointsBetweenSegments(sa.a, sa.b, sb.a, sb.b);
    const Vec3 gap = near.onFirst - near.onSecond;
    // Comparing squares avoids a root, and an exact touch counts: radii 0.5 and 0.5 with the
    // segments 1 apart give 1 <= 1.
    return glm::dot(gap, gap) <= r * r;
  }
  struct Result : btDiscreteCollisionDetectorInterface::Result {
    bool touching = false;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
      // The depth is a signed distance, negative when the shapes penetrate. GJK also reports the
      // closest points of separated shapes, so being called is not yet a touch.
      if (depth <= 0) touching = true;
    }
  } result;
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(static_cast<const btConvexShape*>(a), static_cast<const btConvexShape*>(b),
                        &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = xa;
  input.m_transformB = xb;
  gjk.getClosestPoints(input, result, nullptr);
  return result.touching;
}

}  // namespace

bool PhysicsWorld::Impl::TriggerPairAllowed(const ColliderSlot* trigger,
                                            const ColliderSlot* other) const {
  if (!other || other == trigger) return false;
  if (other->attached && other->attached == trigger->attached) return false;  // parts of one body
  // Without this, a trigger placed over a wall would send messages though neither ever moved.
  if (!CanMove(trigger) && !CanMove(other)) return false;
  if (!Physics::LayersCollide(trigger->layer, other->layer)) return false;
  return BodyDetects(other) && BodyDetects(trigger);
}

// Spheres and capsules are tested as swept points; other pairs go through GJK.
void PhysicsWorld::Impl::ScanTrigger(ColliderSlot* trigger) {
  struct Candidates : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out;
    const btCollisionObject* self;
    bool process(const btBroadphaseProxy* proxy) override {
      // The trigger's own object and objects without a slot are left out here. Layers wait for
      // TriggerPairAllowed, since a body's object can hold colliders on several layers.
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o != self && SlotOf(o)) out->push_back(o);
      return true;
    }
  } cb;
  candidates.clear();
  cb.out = &candidates;
  cb.self = trigger->object;
  const btBroadphaseProxy* proxy = trigger->object->getBroadphaseHandle();
  // An object outside the broadphase has no bounds to search with, so it finds nothing.
  if (!proxy) return;
  const btVector3 mn = proxy->m_aabbMin, mx = proxy->m_aabbMax;
  broadphase.aabbTest(mn, mx, cb);
  const btTransform& xt = trigger->object->getWorldTransform();
  for (const btCollisionObject* o : candidates) {
    // The user index tells which slot type lies behind the user pointer, and it must be checked
    // before the cast. A collider object stands for one collider, a body object for all the solid
    // colliders in its compound.
    if (o->getUserIndex() == kColliderObject) {
      auto* other = static_cast<ColliderSlot*>(SlotOf(o));
      if (TriggerPairAllowed(trigger, other) &&
          ShapesOverlap(trigger->shape, xt, other->shape, o->getWorldTransform()))
        found.push_back({PairKey(trigger->collider, other->collider), trigger, other});
      continue;
    }
    auto* b = static_cast<BodySlot*>(SlotOf(o));
    for (std::size_t i = 0; i < b->children.size(); ++i) {
      ColliderSlot* other = b->children[i];
      if (!TriggerPairAllowed(trigger, other)) continue;
      // Slot i in children is child i of the compound, because RebuildBody fills both in the same
      // order. The child's world pose is the body's pose times its local one.
      const btTransform xo =
          o->getWorldTransform() * b->compound->getChildTransform(static_cast<int>(i));
      // The broadphase only compared the bounds of the whole compound. Checking each child's own
      // box first spares the exact test for parts far from the trigger.
      btVector3 cmn, cmx;
      other->shape->getAabb(xo, cmn, cmx);
      if (cmn.x() > mx.x() || cmx.x() < mn.x() || cmn.y() > mx.y() || cmx.y() < mn.y() ||
          cmn.z() > mx.z() || cmx.z() < mn.z())
        continue;
      if (ShapesOverlap(trigger->shape, xt, other->shape, xo))
        found.push_back({PairKey(trigger->collider, other->collider), trigger, other});
    }
  }
}

void PhysicsWorld::Impl::CollectTriggers(std::vector<Event>& events) {
  found.clear();
  for (ColliderSlot* s : colliders)
    if (s->trigger && s->object) ScanTrigger(s);
  // Two overlapping triggers each find the other, so a key can occur twice. Sorting brings the
  // copies together for the removal below, and also gives the order the merge relies on.
  std::sort(found.begin(), found.end(),
            [](const Found& x, const Found& y) { return x.key < y.key; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Found& x, const Found& y) { return x.key == y.key; }),
              found.end());
  // Both lists are sorted by key: walk them together.
  std::vector<PairRecord> now;
  now.reserve(found.size());
  std::size_t i = 0, j = 0;
  while (i < found.size() || j < triggerPairs.size()) {
    // With keys 2 and 5 found now and 2 and 4 remembered, 2 is in both lists and stays, 4 is only
    // remembered and exits, and 5 is only found and enters.
    if (j == triggerPairs.size() || (i < found.size() && found[i].key < triggerPairs[j].key)) {
      PairRecord rec{found[i].key, found[i].a->ref, found[i].b->ref};
      // Each side gets an event of its own, with self and other exchanged. Both copy the
      // references, so they must be made before the record is moved into the new list.
      events.push_back({Event::Enter, rec.a, rec.b, {}});
      events.push_back({Event::Enter, rec.b, rec.a, {}});
      now.push_back(std::move(rec));
      ++i;
    } else if (i == found.size() || triggerPairs[j].key < found[i].key) {
      PairRecord& rec = triggerPairs[j];
      // A side that was destroyed ends the pair without a message.
      if (rec.a && rec.b) {
        events.push_back({Event::Exit, rec.a, rec.b, {}});
        events.push_back({Event::Exit, rec.b, rec.a, {}});
      }
      ++j;
    } else {
      PairRecord& rec = triggerPairs[j];
      events.push_back({Event::Stay, rec.a, rec.b, {}});
      events.push_back({Event::Stay, rec.b, rec.a, {}});
      now.push_back(std::move(rec));
      ++i;
      ++j;
    }
  }
  // The new list was filled in key order, so it is ready for the next step's merge without
  // sorting.
  triggerPairs.swap(now);
}

// The velocity from before the step is used because the solver has already changed the current one
// by the time contacts are read. A collider without a body counts as standing still.
Vec3 PhysicsWorld::Impl::BodyVelocity(const ColliderSlot* s) {
  if (!s->attached || !s->attached->slot_) return Vec3(0);
  return s->attached->slot_->preStepVelocity;
}

void PhysicsWorld::Impl::CollectCollisions(std::vector<Event>& events) {
  struct Touch {
    ColliderSlot* a;
    ColliderSlot* b;
    std::vector<ContactPoint> contactsA;
    Vec3 impulseA{0};
  };
  // An ordered map makes the events come out in key order, whatever order Bullet keeps its
  // manifolds in. The keys set gathers every pair still touching and replaces touchingPairs at the
  // end.
  std::map<std::uint64_t, Touch> now;
  std::unordered_set<std::uint64_t> keys;
  keys.reserve(touchingPairs.size() + 16);
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    // A manifold can exist for two objects whose bounds merely overlap, and it then holds no
    // points.
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const auto* r0 = btRigidBody::upcast(o0);
    const auto* r1 = btRigidBody::upcast(o1);
    // Messages need a simulated body on one side.
    const bool dyn0 = r0 && !r0->isStaticOrKinematicObject();
    const bool dyn1 = r1 && !r1->isStaticOrKinematicObject();
    if (!dyn0 && !dyn1) continue;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      // A pair starts touching within kTouchDistance and stays touching for
      // as long as Bullet keeps a point, so resting contacts do not flicker.
      if (p.getDistance() > m->getContactBreakingThreshold()) continue;
      // The point's index picks the child when the object is a compound, so contacts are counted
      // per collider rather than per body.
      ColliderSlot* a = Resolve(o0, p.m_index0);
      ColliderSlot* b = Resolve(o1, p.m_index1);
      if (!a || !b || a == b) continue;
      const std::uint64_t key = PairKey(a->collider, b->collider);
      // The check is against the previous step's set, not the one being filled. The second and
      // later points of a new pair therefore still reach the code below and add to its contacts.
      if (touchingPairs.count(key)) {
        keys.insert(key);
        continue;  // still touching: nothing to report
      }
      if (p.getDistance() > kTouchDistance) continue;
      keys.insert(key);
      // The first point of a pair decides which collider is a. If another manifold reports the
      // same pair with its bodies exchanged, flip is true and the normal is turned to keep
      // pointing towards a.
      auto [it, fresh] = now.try_emplace(key, Touch{a, b, {}, Vec3(0)});
      Touch& touch = it->second;
      const bool flip = touch.a != a;
      // Bullet's normal points from body 1 to body 0.
      Vec3 normal = FromBt(p.m_normalWorldOnB);
      if (flip) normal = -normal;
      const Vec3 point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
      touch.contactsA.push_back({point, normal, p.getDistance()});
      // The sum of the normal impulses is the push a received. Friction is not part of it.
      touch.impulseA += normal * p.getAppliedImpulse();
    }
  }
  for (auto& [key, t] : now) {
    Event ea{Event::CollisionEnter, t.a->ref, t.b->ref, {}};
    ea.collision.collider = t.b->collider;
    ea.collision.rigidbody = t.b->attached;
    ea.collision.transform = t.b->collider->transform();
    ea.collision.contacts = t.contactsA;
    // This is the other's velocity minus one's own: if a falls at -5 onto a collider without a
    // body, a gets +5 and the opposite event gets -5.
    ea.collision.relativeVelocity = BodyVelocity(t.b) - BodyVelocity(t.a);
    ea.collision.impulse = t.impulseA;
    Event eb{Event::CollisionEnter, t.b->ref, t.a->ref, {}};
    eb.collision.collider = t.a->collider;
    eb.collision.rigidbody = t.a->attached;
    eb.collision.transform = t.a->collider->transform();
    for (ContactPoint c : t.contactsA) {
      c.normal = -c.normal;
      eb.collision.contacts.push_back(c);
    }
    eb.collision.relativeVelocity = -ea.collision.relativeVelocity;
    eb.collision.impulse = -t.impulseA;
    events.push_back(std::move(ea));
    events.push_back(std::move(eb));
  }
  // A pair without a remaining point is missing from keys, so its next touch is reported as new.
  touchingPairs.swap(keys);
}

void PhysicsWorld::Impl::Deliver(Event& e, std::vector<Ref<Component>>& receivers) {
  Collider* self = e.self.Get();
  // Events are collected before the first message goes out, so an earlier one may have destroyed
  // either side. The event is then dropped.
  if (!self || !e.other) return;
  SceneObject* targets[2] = {self->sceneObject(), nullptr};
  // Both the collider's object and its body's object get the message. When they are the same
  // object it is listed once, so no component is called twice.
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->sceneObject() != self->sceneObject())
    targets[1] = rb->sceneObject();
  // Receivers are taken up front: a message may add or destroy components.
  receivers.clear();
  for (SceneObject* o : targets)
    if (o)
      for (Component* c : o->GetAllComponents())
        if (c->ReceivesMessages() && World::Runnable(c)) receivers.push_back(Ref<Component>(c));
  for (Ref<Component>& r : receivers) {
    Component* c = r.Get();
    Collider* other = e.other.Get();
    // Checked again before each call, because the previous receiver may have destroyed this
    // component or either collider, or made the component unfit to run.
    if (!c || !other || !e.self || !World::Runnable(c)) continue;
    switch (e.kind) {
      case Event::Enter: c->OnTriggerEnter(other); break;
      case Event::Stay: c->OnTriggerStay(other); break;
      case Event::Exit: c->OnTriggerExit(other); break;
      case Event::CollisionEnter:
        // What was destroyed by an earlier message must not be handed out.
        e.collision.collider = other;
        e.collision.rigidbody = other->attachedRigidbody();
        e.collision.transform = other->transform();
        c->OnCollisionEnter(e.collision);
        break;
    }
  }
}

}  // namespace Engine
