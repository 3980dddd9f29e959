// The inside of PhysicsWorld, shared by the files that make it up: the Bullet
// world and the slots that tie colliders, bodies and joints to it. Engine
// physics only; nothing outside engine/physics includes this.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PairSearchBroadphase.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

class Component;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(glm::normalize(q)), ToBt(p)); }
inline Vec3 Abs(Vec3 v) { return glm::abs(v); }

inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;

// What the pair filter and the queries need to know about a Bullet object.
struct SlotBase {
  int kind = 0;
  int layer = 0;
  bool trigger = false;
  bool detect = true;
};

struct ColliderSlot : SlotBase {
  Collider* collider = nullptr;
  Ref<Collider> ref;
  bool isCharacter = false;
  std::uint64_t seq = 0;
  btCollisionShape* shape = nullptr;
  btCollisionObject* object = nullptr;  // own object: static, trigger or character
  BodySlot* body = nullptr;             // set when part of a body's compound
  Rigidbody* attached = nullptr;        // the body it moves with (compound child or trigger)
  int childIndex = -1;
  bool dirty = true;
  // Shape inputs when last built.
  Collider::ShapeDesc desc;
  Vec3 scale{0};
  bool builtTrigger = false;
  bool built = false;
  std::uint64_t version = 0;
  bool moved = false;  // a static collider whose transform was moved since it was built
  const Transform* parent = nullptr;  // to notice re-parenting, which can change the body
  std::uint64_t checkedVersion = 0;   // transform version when the settings were last compared
  bool posed = false;                 // its transform changed since that comparison
  Transform* t = nullptr;             // the collider's, kept at hand for the per-step scans
  std::uint32_t index = 0;            // place in the world's list, for its marks
};

struct BodySlot : SlotBase {
  Rigidbody* rb = nullptr;
  Transform* t = nullptr;
  Ref<Rigidbody> ref;
  std::uint64_t seq = 0;
  btRigidBody* body = nullptr;
  btCompoundShape* compound = nullptr;
  std::vector<ColliderSlot*> children;
  bool dirty = true;
  int depth = 0;
  std::uint64_t version = 0;
  bool builtKinematic = false;
  float builtMass = -1;
  int builtConstraints = -1;
  bool inWorld = false;
  Vec3 preStepVelocity{0};
  std::uint32_t index = 0;  // place in the world's list, for its marks
};

// The slots that move with one transform: what its change signal reaches.
struct FollowedTransform {
  std::vector<ColliderSlot*> colliders;
  std::vector<BodySlot*> bodies;
};

// One bit per slot, by its place in the world's list: "look at this one".
struct SlotMarks {
  std::vector<std::uint64_t> words;
  void Reset(std::size_t count, bool all) {
    words.assign((count + 63) / 64, all ? ~std::uint64_t{0} : 0);
    if (all && count % 64) words.back() = (std::uint64_t{1} << (count % 64)) - 1;
  }
  void Set(std::uint32_t i) { words[i >> 6] |= std::uint64_t{1} << (i & 63); }
  bool Has(std::uint32_t i) const { return (words[i >> 6] >> (i & 63)) & 1; }
  // In list order; `clear` takes the marks off as it goes.
  void Clear() { std::fill(words.begin(), words.end(), 0); }
  bool Any() const {
    for (std::uint64_t w : words)
      if (w) return true;
    return false;
  }
  // In list order, taking each mark off as it goes; marks set meanwhile
  // further on are visited too.
  template <class Visit>
  void Drain(Visit&& visit) {
    for (std::size_t w = 0; w < words.size(); ++w) {
      while (const std::uint64_t bits = words[w]) {
        const int bit = __builtin_ctzll(bits);
        words[w] &= ~(std::uint64_t{1} << bit);
        visit(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(bit)));
      }
    }
  }
};

struct JointSlot {
  CharacterJoint* joint = nullptr;
  btConeTwistConstraint* constraint = nullptr;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  Rigidbody* builtConnected = nullptr;
  bool reported = false;
};

inline bool SameDesc(const Collider::ShapeDesc& a, const Collider::ShapeDesc& b) {
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
         a.height == b.height && a.direction == b.direction;
}

inline SlotBase* SlotOf(const btCollisionObject* o) {
  return static_cast<SlotBase*>(o->getUserPointer());
}

// Pairs that the simulation resolves: solid against solid, by layer.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    const SlotBase* s0 = SlotOf(o0);
    const SlotBase* s1 = SlotOf(o1);
    if (!s0 || !s1) return false;
    if (s0->trigger || s1->trigger || !s0->detect || !s1->detect) return false;
    if (!Physics::LayersCollide(s0->layer, s1->layer)) return false;
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
    return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
  }
};

struct PhysicsWorld::Impl {
  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  PairSearchBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Stands in for the shape of a body without solid colliders of its own.
  btSphereShape placeholder{0.01f};

  std::vector<ColliderSlot*> colliders;  // registration order
  std::vector<BodySlot*> bodies;         // parents before children
  std::vector<JointSlot*> joints;
  std::uint64_t nextSeq = 1;
  // Queries sync only when something may have changed since the last sync:
  // a followed transform moved, a part came or went, or a body was asked to
  // move.
  bool queriesStale = true;
  // Which slots' transforms changed: a slot is looked at again only when its
  // mark is set. Marks are by place in the lists, so when a list changes
  // (indicesDirty) every slot is marked once.
  TransformChangeList moved;
  std::unordered_map<Transform*, std::unique_ptr<FollowedTransform>> followed;
  // Transforms another world follows already: marked at every look.
  std::vector<FollowedTransform*> unsignalled;
  bool marksPending = true;  // marks set since the last query sync
  SlotMarks checkMarks;      // colliders: settings and scale against the transform
  SlotMarks ownMarks;        // colliders: the pose of their own Bullet object
  SlotMarks poseMarks;       // bodies: the pose, or a MovePosition asked for
  bool indicesDirty = true;
  bool attachDirty = true;
  bool bodiesOrderDirty = true;
  bool jointsDirty = true;

  struct PairRecord {
    std::uint64_t key;
    Ref<Collider> a, b;
  };
  std::vector<PairRecord> triggerPairs;  // sorted by key
  std::unordered_set<std::uint64_t> touchingPairs;
  std::vector<const btCollisionObject*> candidates;  // reused between triggers
  std::vector<ColliderSlot*> changed;                // reused between syncs
  std::vector<ColliderSlot*> rebuild;                // reused between syncs
  std::uint32_t matrixVersion = Physics::MatrixVersion();

  struct Found {
    std::uint64_t key;
    ColliderSlot* a;
    ColliderSlot* b;
  };
  std::vector<Found> found;  // reused between steps

  struct Event {
    enum Kind { Enter, Stay, Exit, CollisionEnter } kind;
    Ref<Collider> self, other;
    Collision collision;
  };

  Impl();
  ~Impl();

  // ---- building (PhysicsWorld.cpp) ----

  static Vec3 ShapeScale(const Collider* c) { return Abs(c->transform()->lossyScale()); }
  // Pose of the shape's centre in world space.
  static btTransform ShapePose(const ColliderSlot* s) {
    const Transform* t = s->collider->transform();
    const Quat rot = s->isCharacter ? Quat(1, 0, 0, 0) : t->rotation();
    const Vec3 offset = s->desc.center * t->lossyScale();
    return ToBt(t->position() + rot * offset, rot);
  }
  static btTransform BodyPose(const BodySlot* b) {
    const Transform* t = b->rb->transform();
    return ToBt(t->position(), t->rotation());
  }
  btCollisionShape* MakeShape(const Collider::ShapeDesc& d, Vec3 scale);
  Rigidbody* FindBody(const Collider* c) const;
  void DestroyOwnObject(ColliderSlot* s);
  void DestroyConstraint(JointSlot* j);
  void DestroyBody(BodySlot* b);
  void AddOwnObject(ColliderSlot* s);
  void RebuildCollider(ColliderSlot* s);
  void RebuildBody(BodySlot* b);
  // Mass, kinematic flag, constraints, layer: changed in place; the body
  // leaves and re-enters the world so the broadphase sees its new role.
  void ApplyBodySettings(BodySlot* b, bool force);
  void BuildJoint(JointSlot* j);
  void SortBodies();

  // ---- what moved (PhysicsChanges.cpp) ----

  void Follow(Transform* t, ColliderSlot* s, BodySlot* b);
  void Unfollow(Transform* t, ColliderSlot* s, BodySlot* b);
  // Turns the transforms' change signals into marks on their slots.
  void TakeMoved();

  // ---- keeping in step (PhysicsWorld.cpp) ----

  // `full` before a step; queries look again only at colliders whose
  // transform moved, so a setting changed in place is seen by the next step.
  void SyncStructure(bool full = true);
  void SyncJoints();
  // What a query needs: the structure and poses as they are now.
  void SyncForQuery();
  void MarkSynced();
  // Transforms into the simulation. `dt` > 0 before a step: kinematic bodies
  // then travel to their new pose, and queued forces are applied.
  void SyncPoses(float dt);
  void SyncOwnObjects(bool markMoved);
  void WakeBodiesIn(const btVector3& mn, const btVector3& mx);
  void WriteBack();

  // ---- what a Bullet object stands for (queries, contacts, the mover) ----

  ColliderSlot* Resolve(const btCollisionObject* o, int childIndex) const {
    SlotBase* base = SlotOf(o);
    if (!base) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(base);
    auto* b = static_cast<BodySlot*>(base);
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
      return b->children[childIndex];
    if (b->children.size() == 1) return b->children[0];
    return nullptr;
  }

  static bool Accept(const ColliderSlot* s, std::uint32_t mask, bool triggers) {
    if (!s || !s->ref) return false;
    if (s->trigger && !triggers) return false;
    if (!(mask & (1u << (s->layer & 31)))) return false;
    if (s->attached && s->attached->slot_ && !s->attached->detectCollisions) return false;
    return true;
  }

  bool BodyDetects(const ColliderSlot* s) const {
    return !s->attached || !s->attached->slot_ || s->attached->detectCollisions;
  }

  // ---- contacts and triggers (PhysicsContacts.cpp) ----

  // Whether the pair may report at all, before looking at the shapes.
  bool TriggerPairAllowed(const ColliderSlot* trigger, const ColliderSlot* other) const;
  // The trigger against everything whose box meets its box.
  void ScanTrigger(ColliderSlot* trigger);
  void CollectTriggers(std::vector<Event>& events);
  static Vec3 BodyVelocity(const ColliderSlot* s);
  void CollectCollisions(std::vector<Event>& events);
  // To the components of the collider's object and, when the collider moves
  // with a body on another object, to the body's object too.
  // `receivers` is scratch space, kept by the caller across events.
  static void Deliver(Event& e, std::vector<Ref<Component>>& receivers);
};

}  // namespace Engine
