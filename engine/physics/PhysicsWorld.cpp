/*
 * Runs the 3D simulation on Bullet and mirrors it to the components. Registered colliders, bodies
 * and joints get slots; a sync compares slots with their components, rebuilds what changed and
 * pushes moved transforms into Bullet. A fixed step then simulates, writes poses and velocities
 * back, gathers trigger and contact pairs, and delivers the messages last. Queries and character
 * moves run a lighter sync first, and get from a Bullet object back to a collider through the slot
 * in its user pointer. Transform version numbers tell moved objects from unmoved ones.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Assets.h"

namespace Engine {

namespace {

PhysicsWorld* gCurrent = nullptr;
const char* const kSettingsFile = "physics.json";

SystemRegistrar registrar{100, [] { return std::make_unique<PhysicsWorld>(); }};

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
// Quat's constructor takes w first, btQuaternion's takes it last.
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(glm::normalize(q)), ToBt(p)); }

// Stored as the Bullet user index. It is what tells Resolve and ScanTrigger whether the SlotBase
// behind an object is a ColliderSlot or a BodySlot; the static_cast that follows checks nothing.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;
// Contacts closer than this count as touching (Bullet keeps points a little
// apart until they break).
constexpr float kTouchDistance = 0.005f;

// What the pair filter and the queries need to know about a Bullet object.
struct SlotBase {
  int kind = 0;
  int layer = 0;
  bool trigger = false;
  // Cleared for a body that has detection switched off or no solid collider, which also keeps the
  // placeholder shape out of contacts.
  bool detect = true;
};

}  // namespace

// A built collider takes one of two forms. A solid one that moves with a body is a child of that
// body's compound: body is set and object is null. A trigger, a character or a collider without a
// body has a collision object of its own, and body is null. The slot owns shape and object in both
// cases, while the compound merely points at the shape.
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
};

// The slot owns body and compound; the child shapes belong to the colliders' slots. The built
// values are those last handed to Bullet. Their start value of -1 cannot equal a real mass, which
// is clamped above zero, so the first comparison finds a difference.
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
  // Velocity just before the solver ran. Contacts are read after the step, when the live velocity
  // already contains the bounce or stop, so the impact speed has to come from here.
  Vec3 preStepVelocity{0};
};

// a and b repeat the bodies the constraint holds, so DestroyBody can find the constraints that
// would be left pointing at a deleted body. b stays null for a joint held to the world.
struct JointSlot {
  CharacterJoint* joint = nullptr;
  btConeTwistConstraint* constraint = nullptr;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  Rigidbody* builtConnected = nullptr;
  // Keeps the missing body error to one message per slot, since the build is tried again after
  // later syncs.
  bool reported = false;
};

namespace {

bool SameDesc(const Collider::ShapeDesc& a, const Collider::ShapeDesc& b) {
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
         a.height == b.height && a.direction == b.direction;
}

SlotBase* SlotOf(const btCollisionObject* o) { return static_cast<SlotBase*>(o->getUserPointer()); }

// Pairs that the simulation resolves: solid against solid, by layer.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    const SlotBase* s0 = SlotOf(o0);
    const SlotBase* s1 = SlotOf(o1);
    if (!s0 || !s1) return false;
    // Triggers produce no Bullet pairs at all; ScanTrigger finds their overlaps after the step.
    if (s0->trigger || s1->trigger || !s0->detect || !s1->detect) return false;
    if (!Physics::LayersCollide(s0->layer, s1->layer)) return false;
    // The solver can move neither side, so a contact would have no effect.
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
    // Bullet keeps its per-object ignore lists behind this call, among them bodies joined by a
    // constraint that was added with their collision disabled.
    return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
  }
};

Vec3 Abs(Vec3 v) { return glm::abs(v); }

}  // namespace

struct PhysicsWorld::Impl {
  PairFilter filter;
  // The members below are handed to each other by pointer, so the order of declaration matters:
  // the world is constructed last and destroyed first.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Stands in for the shape of a body without solid colliders of its own.
  btSphereShape placeholder{0.01f};

  std::vector<ColliderSlot*> colliders;  // registration order
  std::vector<BodySlot*> bodies;         // parents before children
  std::vector<JointSlot*> joints;
  // One counter serves colliders and bodies. Just the order of the numbers counts: it makes query
  // results and the sorting of equally deep bodies repeatable.
  std::uint64_t nextSeq = 1;
  // Queries sync only when something may have changed since the last sync:
  // a transform moved (the newest transform version is past syncedVersion),
  // a part came or went, or a body was asked to move.
  std::uint64_t syncedVersion = 0;
  bool queriesStale = true;
  // Set when a collider or body arrives, a body leaves, or a collider has a new parent. The next
  // SyncStructure then looks up the body of every collider again.
  bool attachDirty = true;
  bool bodiesOrderDirty = true;
  // Set when a body is built or torn down, so SyncJoints tries again the joints that have no
  // constraint.
  bool jointsDirty = true;

  struct PairRecord {
    std::uint64_t key;
    Ref<Collider> a, b;
  };
  // Holds Refs instead of slots, because a collider may be removed or destroyed between two steps
  // while its pair still has to be ended.
  std::vector<PairRecord> triggerPairs;  // sorted by key
  std::unordered_set<std::uint64_t> touchingPairs;

  Impl() {
    // Installed before anything enters the world, since Bullet asks the filter at the moment a
    // pair is made.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(Physics::gravity));
    world.getDispatchInfo().m_allowedCcdPenetration = 0.0f;
  }

  ~Impl() {
    for (JointSlot* j : joints) {
      DestroyConstraint(j);
      if (j->joint) j->joint->slot_ = nullptr;
      delete j;
    }
    for (BodySlot* b : bodies) {
      DestroyBody(b);
      if (b->rb) b->rb->slot_ = nullptr;
      delete b;
    }
    for (ColliderSlot* c : colliders) {
      DestroyOwnObject(c);
      delete c->shape;
      if (c->collider) c->collider->slot_ = nullptr;
      delete c;
    }
  }

  // ---- building ----

  static Vec3 ShapeScale(const Collider* c) { return Abs(c->transform()->lossyScale()); }

  // Scale is baked into the dimensions, so a change of scale needs a new shape. Sizes are made
  // positive and kept above a small minimum, which lets a zero or negative size still give a valid
  // shape. The caller owns the result.
  btCollisionShape* MakeShape(const Collider::ShapeDesc& d, Vec3 scale) {
    switch (d.kind) {
      case Collider::ShapeKind::Box: {
        const Vec3 half = glm::max(Abs(d.size) * scale * 0.5f, Vec3(1e-4f));
        auto* s = new btBoxShape(ToBt(half));
        // The collision margin must fit inside the box. With a smallest half extent of 0.05 it
        // becomes 0.025; from 0.08 upwards it stays at 0.04.
        s->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
        return s;
      }
      case Collider::ShapeKind::Sphere: {
        // A sphere stays round, so the largest axis of the scale decides: radius 0.5 at scale (1,
        // 2, 1) gives 1.
        const float r =
            std::max(std::abs(d.radius) * std::max(scale.x, std::max(scale.y, scale.z)), 1e-4f);
        return new btSphereShape(r);
      }
      case Collider::ShapeKind::Capsule: {
        const int axis = std::clamp(d.direction, 0, 2);
        // The two axes across the capsule: for direction 1 (y) they are 2 and 0.
        const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
        const float r = std::max(std::abs(d.radius) * std::max(scale[o1], scale[o2]), 1e-4f);
        // Bullet's height leaves out the two round caps. A height of 2 with radius 0.5 gives 1; a
        // height below twice the radius gives 0, which is a sphere.
        const float h = std::max(std::abs(d.height) * scale[axis] - 2 * r, 0.0f);
        if (axis == 0) return new btCapsuleShapeX(r, h);
        if (axis == 2) return new btCapsuleShapeZ(r, h);
        return new btCapsuleShape(r, h);
      }
    }
    return new btSphereShape(0.5f);
  }

  // Pose of the shape's centre in world space.
  static btTransform ShapePose(const ColliderSlot* s) {
    const Transform* t = s->collider->transform();
    // Characters stay upright however their transform is turned, and MoveCharacter sweeps them
    // with the same identity rotation.
    const Quat rot = s->isCharacter ? Quat(1, 0, 0, 0) : t->rotation();
    // The offset is scaled first and turned second: a centre of (0, 1, 0) at scale 2 lies two
    // units along the object's own up axis.
    const Vec3 offset = s->desc.center * t->lossyScale();
    return ToBt(t->position() + rot * offset, rot);
  }

  static btTransform BodyPose(const BodySlot* b) {
    const Transform* t = b->rb->transform();
    return ToBt(t->position(), t->rotation());
  }

  // Walks up from the collider's own object and returns the nearest body that is registered; one
  // without a slot is passed over. Characters never join a body, because MoveCharacter drives them
  // itself.
  Rigidbody* FindBody(const Collider* c) const {
    if (dynamic_cast<const CharacterController*>(c)) return nullptr;
    for (SceneObject* o = c->sceneObject(); o; o = o->Parent()) {
      for (Component* comp : o->GetAllComponents())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp); rb && rb->slot_) return rb;
    }
    return nullptr;
  }

  void DestroyOwnObject(ColliderSlot* s) {
    if (!s->object) return;
    // Bullet's world keeps a raw pointer, so the object leaves the world before it is deleted.
    world.removeCollisionObject(s->object);
    delete s->object;
    s->object = nullptr;
  }

  void DestroyConstraint(JointSlot* j) {
    if (!j->constraint) return;
    world.removeConstraint(j->constraint);
    delete j->constraint;
    j->constraint = nullptr;
    j->a = j->b = nullptr;
  }

  // Takes the body out of the simulation but leaves its slot, so RebuildBody can fill it again.
  // The order is fixed by who points at whom: constraints refer to the body and the body refers to
  // the compound, so they go in that sequence. The child shapes survive, being owned by the
  // colliders.
  void DestroyBody(BodySlot* b) {
    if (!b->body) return;
    for (JointSlot* j : joints)
      if (j->constraint && (j->a == b->body || j->b == b->body)) DestroyConstraint(j);
    // The joints dropped above have a null constraint now, and this flag gets them rebuilt once
    // the body is back.
    jointsDirty = true;
    if (b->inWorld) world.removeRigidBody(b->body);
    b->inWorld = false;
    delete b->body;
    b->body = nullptr;
    delete b->compound;
    b->compound = nullptr;
  }

  // Gives a collider its own object in the world. The shape must exist already, and s->trigger,
  // s->attached and s->isCharacter must be current, since the flags are chosen from them once.
  void AddOwnObject(ColliderSlot* s) {
    auto* o = new btCollisionObject();
    o->setCollisionShape(s->shape);
    // The cast to SlotBase comes before the conversion to void*, because SlotOf casts back to
    // exactly that type.
    o->setUserPointer(static_cast<SlotBase*>(s));
    o->setUserIndex(kColliderObject);
    int flags = o->getCollisionFlags();
    if (s->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // These are expected to move from step to step, so Bullet is told they are kinematic. A
    // collider without a body counts as static even if its transform is moved now and then.
    if (s->isCharacter || s->attached)
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    o->setActivationState(DISABLE_DEACTIVATION);
    o->setWorldTransform(ShapePose(s));
    o->setFriction(0.6f);
    s->object = o;
    // The group and mask hardly matter here: with a filter callback installed, Bullet asks
    // PairFilter instead of comparing them.
    world.addCollisionObject(o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  }

  // Takes the collider's settings afresh and puts its shape where it belongs, either into a body's
  // compound or into an object of its own. SyncStructure runs this for dirty colliders before it
  // rebuilds dirty bodies, because both the old and the new body are only marked here.
  void RebuildCollider(ColliderSlot* s) {
    Collider* c = s->collider;
    s->dirty = false;
    s->desc = c->Describe();
    s->scale = ShapeScale(c);
    s->trigger = s->isCharacter ? false : c->isTrigger;
    s->builtTrigger = s->trigger;
    s->layer = c->sceneObject()->layer;
    DestroyOwnObject(s);
    // The body it leaves has a compound that still lists the shape about to be deleted; marking it
    // dirty gets that compound replaced in the same sync.
    if (s->body) s->body->dirty = true;
    s->body = nullptr;
    s->childIndex = -1;
    delete s->shape;
    s->shape = MakeShape(s->desc, s->scale);
    s->version = c->transform()->version();
    if (s->attached && !s->trigger) {
      // Joins the compound of its body when the body rebuilds.
      s->body = s->attached->slot_;
      s->body->dirty = true;
    } else {
      AddOwnObject(s);
    }
    s->built = true;
  }

  // Builds the body from nothing: the compound from the colliders that name this slot, then the
  // Bullet body, then its settings. Velocities are not lost, because the component holds them and
  // SyncPoses sets them again before the next step.
  void RebuildBody(BodySlot* b) {
    b->dirty = false;
    DestroyBody(b);
    b->children.clear();
    for (ColliderSlot* s : colliders)
      if (s->body == b) b->children.push_back(s);
    Rigidbody* rb = b->rb;
    const btTransform bodyPose = BodyPose(b);
    const btTransform inv = bodyPose.inverse();
    // Bullet's own tree over the children is switched on above eight of them; for fewer, going
    // through the list is enough.
    b->compound = new btCompoundShape(b->children.size() > 8);
    // Position i in children and child i in the compound must stay the same collider: Resolve
    // turns Bullet's child index into a slot by that rule.
    for (std::size_t i = 0; i < b->children.size(); ++i) {
      ColliderSlot* s = b->children[i];
      s->childIndex = static_cast<int>(i);
      // Child poses are relative to the body. A body at x = 5 with a shape centred at x = 7, both
      // unturned, gets a child at x = 2.
      b->compound->addChildShape(inv * ShapePose(s), s->shape);
    }
    if (b->children.empty()) b->compound->addChildShape(btTransform::getIdentity(), &placeholder);
    b->layer = rb->sceneObject()->layer;
    b->detect = rb->detectCollisions && !b->children.empty();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->compound, btVector3(0, 0, 0));
    info.m_startWorldTransform = bodyPose;
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    b->body = new btRigidBody(info);
    b->body->setUserPointer(static_cast<SlotBase*>(b));
    b->body->setUserIndex(kBodyObject);
    // Gravity is set for each body according to useGravity; without this flag Bullet would give
    // the world's gravity to a body as it is added.
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->builtKinematic = !rb->isKinematic;  // forces ApplyBodySettings to set everything
    b->builtMass = -1;
    b->builtConstraints = -1;
    ApplyBodySettings(b, true);
    b->version = rb->transform()->version();
    jointsDirty = true;
  }

  // Mass, kinematic flag, constraints, layer: changed in place; the body
  // leaves and re-enters the world so the broadphase sees its new role.
  void ApplyBodySettings(BodySlot* b, bool force) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body;
    const int layer = rb->sceneObject()->layer;
    const bool kinematicChanged = rb->isKinematic != b->builtKinematic;
    const bool detect = rb->detectCollisions && !b->children.empty();
    // These decide which pairs the body may form, and pairs are made as it enters the broadphase,
    // so a change in place would go unnoticed.
    const bool reenter = force || kinematicChanged || layer != b->layer || detect != b->detect;
    // Bullet treats mass 0 as immovable, so a dynamic body gets at least this much.
    const float mass = std::max(rb->mass, 1e-7f);
    if (!reenter && mass == b->builtMass &&
        static_cast<int>(rb->constraints) == b->builtConstraints)
      return;
    if (b->inWorld) world.removeRigidBody(body);
    b->layer = layer;
    b->detect = detect;
    if (rb->isKinematic) {
      // Setting mass 0 also raises Bullet's static flag, which is why the next statement clears it
      // while setting the kinematic one.
      body->setMassProps(0, btVector3(0, 0, 0));
      body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                              ~btCollisionObject::CF_STATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      btVector3 inertia(0, 0, 0);
      // The placeholder sphere is too small to give useful inertia, so a body without colliders
      // gets a tenth of its mass on each axis: mass 10 gives 1.
      if (!b->children.empty())
        b->compound->calculateLocalInertia(mass, inertia);
      else
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
      body->setMassProps(mass, inertia);
      body->setCollisionFlags(body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
      if (kinematicChanged || force) {
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
        // A forced run comes from RebuildBody, where builtKinematic was set to the opposite on
        // purpose. That is no real change of mode, so the velocities are kept.
        if (kinematicChanged && !force) {
          // A body let go by its animation starts from rest.
          rb->velocity_ = Vec3(0);
          rb->angularVelocity_ = Vec3(0);
        }
      }
    }
    const RigidbodyConstraints cons = rb->constraints;
    // A factor of 0 makes Bullet drop forces and impulses along that axis. Velocities set directly
    // are not covered, so SyncPoses clears those itself.
    body->setLinearFactor(btVector3(HasFlag(cons, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                    HasFlag(cons, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                    HasFlag(cons, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3(HasFlag(cons, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                     HasFlag(cons, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                     HasFlag(cons, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    body->updateInertiaTensor();
    b->builtKinematic = rb->isKinematic;
    b->builtMass = mass;
    b->builtConstraints = static_cast<int>(cons);
    const int group =
        rb->isKinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    world.addRigidBody(body, group, btBroadphaseProxy::AllFilter);
    // Comes after setMassProps, because Bullet turns the acceleration into a force with the mass
    // the body has at that moment.
    body->setGravity(ToBt(rb->useGravity && !rb->isKinematic ? Physics::gravity : Vec3(0)));
    b->inWorld = true;
  }

  // Makes the constraint from the joint's settings and the poses the bodies have in Bullet now, so
  // those poses become the joint's rest position. If a needed body is missing it returns without a
  // constraint, and SyncJoints calls again after the next body is built.
  void BuildJoint(JointSlot* j) {
    DestroyConstraint(j);
    CharacterJoint* joint = j->joint;
    // Recorded even when the build fails below, so that SyncJoints does not take the same
    // connected body for a new one each time.
    j->builtConnected = joint->connectedBody.Get();
    Rigidbody* own = joint->GetComponent<Rigidbody>();
    if (!own || !own->slot_ || !own->slot_->body) {
      if (!j->reported)
        Debug::LogError("CharacterJoint needs a Rigidbody on its own scene object",
                        joint->sceneObject());
      j->reported = true;
      return;
    }
    Rigidbody* other = j->builtConnected;
    if (other && (!other->slot_ || !other->slot_->body))
      return;  // built once the other body exists
    const Transform* t = joint->transform();
    Vec3 x = joint->axis;
    if (glm::length(x) < 1e-6f) x = Vec3(1, 0, 0);
    x = glm::normalize(x);
    // Removes the part of the swing axis that lies along the twist axis: with x = (1, 0, 0) and a
    // swing axis of (1, 1, 0), y becomes (0, 1, 0).
    Vec3 y = joint->swingAxis - x * glm::dot(joint->swingAxis, x);
    // A swing axis parallel to the twist axis leaves nothing, so another direction is picked:
    // across world up, or the x axis when the twist axis itself is nearly vertical. The line after
    // makes it perpendicular again.
    if (glm::length(y) < 1e-6f)
      y = std::abs(x.y) < 0.9f ? glm::normalize(glm::cross(Vec3(0, 1, 0), x)) : Vec3(1, 0, 0);
    y = glm::normalize(y - x * glm::dot(y, x));
    const Vec3 z = glm::cross(x, y);
    // btMatrix3x3 reads its arguments row by row, so x, y and z end up as the columns. Bullet
    // twists the joint about the first of them.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    // Bullet bodies have no scale, so the anchor gets it here.
    btTransform frameA(basis, ToBt(joint->anchor * t->lossyScale()));
    btRigidBody* a = own->slot_->body;
    btConeTwistConstraint* c = nullptr;
    if (other) {
      btRigidBody* b = other->slot_->body;
      // The same joint frame seen from the other body: out of a's space into the world, then into
      // b's.
      const btTransform frameB = b->getWorldTransform().inverse() * a->getWorldTransform() * frameA;
      c = new btConeTwistConstraint(*a, *b, frameA, frameB);
      j->b = b;
    } else {
      // Held to the world where the anchor is now.
      c = new btConeTwistConstraint(*a, btTypedConstraint::getFixedBody(), frameA,
                                    a->getWorldTransform() * frameA);
    }
    // Limits below half a degree are raised to that, so no span becomes zero. The sign is dropped:
    // -20 and 20 mean the same.
    const auto rad = [](float deg) { return std::max(std::abs(deg), 0.5f) * 3.14159265f / 180.0f; };
    // Bullet's twist span is the same both ways, so the wider side is used: limits of -20 and 70
    // allow 70 degrees in either direction.
    const float twist = std::max(std::abs(joint->lowTwistLimit), std::abs(joint->highTwistLimit));
    // Bullet's first swing span is about the frame's z axis, the second about y.
    c->setLimit(rad(joint->swing2Limit), rad(joint->swing1Limit), rad(twist));
    j->a = a;
    j->constraint = c;
    // The second argument disables collisions between the linked bodies, hence the negation.
    world.addConstraint(c, !joint->enableCollision);
  }

  // Orders bodies by how many ancestors their transform has, ties by registration. WriteBack
  // depends on it: moving a parent's transform carries its children along, so a child's own result
  // has to be written after its parent's.
  void SortBodies() {
    for (BodySlot* b : bodies) {
      b->depth = 0;
      for (const Transform* t = b->rb->transform()->parent(); t; t = t->parent()) ++b->depth;
    }
    std::stable_sort(bodies.begin(), bodies.end(), [](const BodySlot* a, const BodySlot* b) {
      return a->depth != b->depth ? a->depth < b->depth : a->seq < b->seq;
    });
    bodiesOrderDirty = false;
  }

  // `full` before a step; queries look again only at colliders whose
  // transform moved, so a setting changed in place is seen by the next step.
  void SyncStructure(bool full = true) {
    // Fills changed with the colliders whose settings need comparing. A dirty one is listed too,
    // because its parent still has to be checked here.
    changed.clear();
    for (ColliderSlot* s : colliders) {
      const std::uint64_t v = s->t->version();
      s->posed = v != s->checkedVersion;
      if (!full && !s->dirty && !s->posed) continue;
      s->checkedVersion = v;
      changed.push_back(s);
      const Transform* p = s->t->parent();
      if (p != s->parent) {
        s->parent = p;
        attachDirty = true;
        bodiesOrderDirty = true;
      }
    }
    // Attachment is settled before the rebuilds, since RebuildCollider chooses between compound
    // and own object by s->attached.
    if (attachDirty) {
      attachDirty = false;
      for (ColliderSlot* s : colliders) {
        Rigidbody* rb = FindBody(s->collider);
        if (rb != s->attached) {
          s->attached = rb;
          s->dirty = true;
        }
      }
    }
    if (bodiesOrderDirty) SortBodies();
    for (ColliderSlot* s : changed) {
      if (s->dirty) continue;
      const Collider* c = s->collider;
      const bool trig = s->isCharacter ? false : c->isTrigger;
      // Scale is part of the pose: an unmoved collider keeps the one it has.
      if (trig != s->builtTrigger || !SameDesc(c->Describe(), s->desc) ||
          (s->posed && ShapeScale(c) != s->scale))
        s->dirty = true;
      else if (c->sceneObject()->layer != s->layer) {
        // For a solid part of a body just the number changes: contacts go by the layer of the
        // body's object, while queries and triggers go by the collider's own.
        s->layer = c->sceneObject()->layer;
        if (s->object) {
          // New layer, new pairs: re-enter the broadphase.
          world.removeCollisionObject(s->object);
          world.addCollisionObject(s->object, btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter);
        }
      }
    }
    // Colliders first: rebuilding one marks the bodies it leaves and joins, and the loop after
    // this picks those up.
    for (ColliderSlot* s : colliders)
      if (s->dirty) RebuildCollider(s);
    for (BodySlot* b : bodies)
      if (b->dirty) RebuildBody(b);
    // The cheap path of a sync for a query skips this, so mass or constraints changed in place
    // reach Bullet with the next step.
    if (full)
      for (BodySlot* b : bodies) ApplyBodySettings(b, false);
    if (matrixVersion != Physics::MatrixVersion()) {
      matrixVersion = Physics::MatrixVersion();
      // Pairs made before the change: drop those the matrix now ignores.
      struct Refilter : btOverlapCallback {
        const PairFilter* filter;
        bool processOverlap(btBroadphasePair& pair) override {
          // Returning true tells Bullet to remove the pair, so a pair goes when the filter would
          // no longer make it.
          return !filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
        }
      } refilter;
      refilter.filter = &filter;
      world.getPairCache()->processAllOverlappingPairs(&refilter, &dispatcher);
    }
    // Joints come last because they need the finished bodies.
    SyncJoints();
  }

  void SyncJoints() {
    for (JointSlot* j : joints) {
      // A joint whose connected body was destroyed holds nothing (rather than
      // pinning its body to the world where it happens to be).
      if (j->joint->connectedBody.IsDestroyed()) {
        DestroyConstraint(j);
        j->builtConnected = nullptr;
        continue;
      }
      // A joint is rebuilt when its connected body was swapped, or when it has no constraint and
      // some body was built or torn down since the last try.
      if (j->joint->connectedBody.Get() != j->builtConnected || (!j->constraint && jointsDirty))
        BuildJoint(j);
    }
    jointsDirty = false;
  }

  // What a query needs: the structure and poses as they are now. When no
  // transform has moved and nothing came or went since the last sync, every
  // per-slot comparison would find nothing, so only the joints (whose
  // connected body is a plain setting) are looked at.
  void SyncForQuery() {
    // A changed layer matrix also counts as stale, even though it touches no transform.
    if (!queriesStale && !attachDirty && Transform::LatestVersion() == syncedVersion &&
        matrixVersion == Physics::MatrixVersion()) {
      SyncJoints();
      return;
    }
    SyncStructure(false);
    // A dt of 0 places objects without consuming queued forces or sleep requests, which wait for
    // the step.
    SyncPoses(0);
    MarkSynced();
  }

  void MarkSynced() {
    syncedVersion = Transform::LatestVersion();
    queriesStale = false;
  }

  // Transforms into the simulation. `dt` > 0 before a step: kinematic bodies
  // then travel to their new pose, and queued forces are applied.
  void SyncPoses(float dt) {
    for (BodySlot* b : bodies) {
      Rigidbody* rb = b->rb;
      btRigidBody* body = b->body;
      Transform* t = b->t;
      // A requested move goes through the transform, so children follow and the version check
      // below carries the new pose into Bullet. If just one half was asked for, the other keeps
      // its present value.
      if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
        const Vec3 p = rb->hasMovePosition_ ? rb->movePosition_ : t->position();
        const Quat q = rb->hasMoveRotation_ ? rb->moveRotation_ : t->rotation();
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        t->SetPositionAndRotation(p, q);
      }
      // WriteBack stores the version after its own writes, so a difference here means that
      // something other than the simulation moved the transform.
      if (t->version() != b->version) {
        b->version = t->version();
        const btTransform pose = BodyPose(b);
        body->setWorldTransform(pose);
        // The interpolation pose is left alone for a kinematic body on purpose. Bullet derives its
        // velocity from the way between that old pose and the new one: 0.1 units in a step of 0.02
        // s gives 5 units per second.
        if (!rb->isKinematic) {
          body->setInterpolationWorldTransform(pose);
          body->activate(true);
        }
        world.updateSingleAabb(body);
      }
      if (dt <= 0) continue;
      // A kinematic body is not moved by forces, so those queued for it are dropped instead of
      // piling up until it turns dynamic.
      if (rb->isKinematic) {
        rb->pending_.clear();
        continue;
      }
      // Dynamic: velocities as the component holds them, then queued forces.
      Vec3 v = rb->velocity_;
      Vec3 w = rb->angularVelocity_;
      const RigidbodyConstraints cons = rb->constraints;
      if (HasFlag(cons, RigidbodyConstraints::FreezePositionX)) v.x = 0;
      if (HasFlag(cons, RigidbodyConstraints::FreezePositionY)) v.y = 0;
      if (HasFlag(cons, RigidbodyConstraints::FreezePositionZ)) v.z = 0;
      if (HasFlag(cons, RigidbodyConstraints::FreezeRotationX)) w.x = 0;
      if (HasFlag(cons, RigidbodyConstraints::FreezeRotationY)) w.y = 0;
      if (HasFlag(cons, RigidbodyConstraints::FreezeRotationZ)) w.z = 0;
      body->setLinearVelocity(ToBt(v));
      body->setAngularVelocity(ToBt(w));
      // A sleeping body would ignore the velocity and forces, so it is woken when either was
      // given.
      if (rb->velocityDirty_ || !rb->pending_.empty()) body->activate(true);
      rb->velocityDirty_ = false;
      // The mass Bullet was last given, clamp included, so that Acceleration and VelocityChange
      // cancel out exactly.
      const float m = b->builtMass;
      const btVector3 com = body->getCenterOfMassPosition();
      for (const Rigidbody::PendingForce& f : rb->pending_) {
        // Torque follows the same four modes as force, with the inertia tensor in the place of the
        // mass. Bullet stores the inverse, so it is inverted back to turn an angular acceleration
        // into a torque.
        if (f.torque) {
          btVector3 torque = ToBt(f.force);
          const btMatrix3x3 inertia = body->getInvInertiaTensorWorld().inverse();
          switch (f.mode) {
            case ForceMode::Force: body->applyTorque(torque); break;
            case ForceMode::Acceleration: body->applyTorque(inertia * torque); break;
            case ForceMode::Impulse: body->applyTorqueImpulse(torque); break;
            case ForceMode::VelocityChange: body->applyTorqueImpulse(inertia * torque); break;
          }
          continue;
        }
        // Bullet wants the lever arm from the centre of mass, not a world position. A force
        // without a position acts at the centre and causes no spin.
        const btVector3 rel = f.atPosition ? ToBt(f.position) - com : btVector3(0, 0, 0);
        const btVector3 force = ToBt(f.force);
        // applyForce gathers up until the step integrates it over dt, while applyImpulse changes
        // the velocity at once. With mass 2, an Acceleration of 3 is applied as a force of 6,
        // which speeds the body up by 3 units per second each second.
        switch (f.mode) {
          case ForceMode::Force: body->applyForce(force, rel); break;
          case ForceMode::Acceleration: body->applyForce(force * m, rel); break;
          case ForceMode::Impulse: body->applyImpulse(force, rel); break;
          case ForceMode::VelocityChange: body->applyImpulse(force * m, rel); break;
        }
      }
      rb->pending_.clear();
      // Drag the way the reference engine applies it: v / (1 + drag dt).
      body->setLinearVelocity(body->getLinearVelocity() / (1.0f + std::max(rb->drag, 0.0f) * dt));
      btVector3 av = body->getAngularVelocity() / (1.0f + std::max(rb->angularDrag, 0.0f) * dt);
      // A negative maximum means no limit. Otherwise the spin keeps its axis and is shortened: 14
      // against a maximum of 7 is halved.
      if (av.length() > rb->maxAngularVelocity && rb->maxAngularVelocity >= 0)
        av *= rb->maxAngularVelocity / av.length();
      body->setAngularVelocity(av);
      body->setGravity(ToBt(rb->useGravity ? Physics::gravity : Vec3(0)));
      // Handled after the activations above, so an explicit request to sleep wins over queued
      // forces and new velocities.
      if (rb->sleepRequest_ == 1) {
        body->setActivationState(ISLAND_SLEEPING);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
      } else if (rb->sleepRequest_ == 2) {
        body->activate(true);
      }
      rb->sleepRequest_ = 0;
      // Taken with impulses and drag applied but before the solver, for the relative velocity in
      // collision messages.
      b->preStepVelocity = FromBt(body->getLinearVelocity());
    }
    // Runs after the loop over the bodies, because a requested move may have carried the
    // transforms of their triggers along.
    SyncOwnObjects(true);
  }

  // Brings collision objects of their own up to their transforms, skipping those whose version is
  // unchanged. markMoved is true when the move came from outside the simulation: a plain static
  // collider is then remembered as moved, which lets it take part in trigger pairs from then on.
  void SyncOwnObjects(bool markMoved) {
    for (ColliderSlot* s : colliders) {
      if (!s->object) continue;
      const std::uint64_t v = s->t->version();
      if (v == s->version) continue;
      s->version = v;
      const btBroadphaseProxy* proxy = s->object->getBroadphaseHandle();
      btVector3 mn, mx;
      if (proxy) {
        // Copied now because updateSingleAabb overwrites the proxy's box; the old and new boxes
        // are joined below. A box going from x 0..1 to 3..4 wakes bodies in 0..4.
        mn = proxy->m_aabbMin;
        mx = proxy->m_aabbMax;
      }
      s->object->setWorldTransform(ShapePose(s));
      world.updateSingleAabb(s->object);
      if (markMoved && !s->attached && !s->isCharacter) s->moved = true;
      if (proxy && !s->trigger && !s->attached) {
        // Bullet lets a moved static shape pass through sleeping bodies:
        // wake whatever it left or reached.
        mn.setMin(proxy->m_aabbMin);
        mx.setMax(proxy->m_aabbMax);
        WakeBodiesIn(mn, mx);
      }
    }
  }

  // Wakes sleeping dynamic bodies whose broadphase boxes meet the given box. The test is coarse,
  // so a body that merely lies near may wake too.
  void WakeBodiesIn(const btVector3& mn, const btVector3& mx) {
    struct Wake : btBroadphaseAabbCallback {
      bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* rb = btRigidBody::upcast(o);
            rb && !rb->isStaticOrKinematicObject() && !rb->isActive())
          rb->activate(true);
        return true;
      }
    } wake;
    broadphase.aabbTest(mn, mx, wake);
  }

  void WriteBack() {
    for (BodySlot* b : bodies) {
      Rigidbody* rb = b->rb;
      btRigidBody* body = b->body;
      // Bullet worked out this velocity from the travel during the step. The pose is not written,
      // because for a kinematic body the transform is the source.
      if (rb->isKinematic) {
        rb->velocity_ = FromBt(body->getLinearVelocity());
        rb->angularVelocity_ = FromBt(body->getAngularVelocity());
        b->preStepVelocity = rb->velocity_;
        continue;
      }
      btVector3 av = body->getAngularVelocity();
      // Contacts may have sped up the spin during the step, so the limit is applied a second time.
      if (rb->maxAngularVelocity >= 0 && av.length() > rb->maxAngularVelocity) {
        av *= rb->maxAngularVelocity / av.length();
        body->setAngularVelocity(av);
      }
      rb->velocity_ = FromBt(body->getLinearVelocity());
      rb->angularVelocity_ = FromBt(av);
      // A sleeping body has not moved. Leaving its transform alone keeps the version steady, which
      // in turn lets queries skip their full sync.
      if (!body->isActive()) continue;
      const btTransform& x = body->getWorldTransform();
      rb->transform()->SetPositionAndRotation(FromBt(x.getOrigin()), FromBt(x.getRotation()));
    }
    // Parents were written before their children, so every pose is final now.
    for (BodySlot* b : bodies) b->version = b->rb->transform()->version();
    // Triggers and characters below a moved body follow here, which CollectTriggers relies on when
    // it tests their poses right after.
    SyncOwnObjects(false);
  }

  // ---- contacts ----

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

  // The common filter of the queries. It checks the collider's own layer and trigger flag, which
  // is why it works on the resolved slot and not on the Bullet object: the parts of one body may
  // differ.
  static bool Accept(const ColliderSlot* s, std::uint32_t mask, bool triggers) {
    if (!s || !s->ref) return false;
    if (s->trigger && !triggers) return false;
    // Bit n of the mask stands for layer n: a mask of 5 lets layers 0 and 2 through. Masking with
    // 31 keeps the shift within the word.
    if (!(mask & (1u << (s->layer & 31)))) return false;
    if (s->attached && s->attached->slot_ && !s->attached->detectCollisions) return false;
    return true;
  }

  // Two colliders that have stayed put since they were placed need no trigger messages; one of
  // them must be able to move.
  static bool CanMove(const ColliderSlot* s) { return s->attached || s->isCharacter || s->moved; }

  // The smaller id goes into the upper half, so the order of the arguments does not matter: ids 3
  // and 7 give 3 * 2^32 + 7 either way.
  static std::uint64_t PairKey(const Collider* a, const Collider* b) {
    auto x = static_cast<std::uint32_t>(a->GetInstanceID());
    auto y = static_cast<std::uint32_t>(b->GetInstanceID());
    if (x > y) std::swap(x, y);
    return (static_cast<std::uint64_t>(x) << 32) | y;
  }

  bool BodyDetects(const ColliderSlot* s) const {
    return !s->attached || !s->attached->slot_ || s->attached->detectCollisions;
  }

  struct Found {
    std::uint64_t key;
    ColliderSlot* a;
    ColliderSlot* b;
  };

  // Whether the pair may report at all, before looking at the shapes.
  bool TriggerPairAllowed(const ColliderSlot* trigger, const ColliderSlot* other) const {
    if (!other || other == trigger) return false;
    if (other->attached && other->attached == trigger->attached) return false;  // parts of one body
    if (!CanMove(trigger) && !CanMove(other)) return false;
    if (!Physics::LayersCollide(trigger->layer, other->layer)) return false;
    return BodyDetects(other) && BodyDetects(trigger);
  }

  // The trigger against everything whose box meets its box. Spheres and
  // capsules are tested as swept points; other pairs go through GJK.
  void ScanTrigger(ColliderSlot* trigger) {
    struct Candidates : btBroadphaseAabbCallback {
      std::vector<const btCollisionObject*>* out;
      const btCollisionObject* self;
      bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Leaves out the trigger itself, whose box naturally meets its own.
        if (o != self && SlotOf(o)) out->push_back(o);
        return true;
      }
    } cb;
    candidates.clear();
    cb.out = &candidates;
    cb.self = trigger->object;
    // An object that is not in the broadphase has no box to search with.
    const btBroadphaseProxy* proxy = trigger->object->getBroadphaseHandle();
    if (!proxy) return;
    const btVector3 mn = proxy->m_aabbMin, mx = proxy->m_aabbMax;
    broadphase.aabbTest(mn, mx, cb);
    const btTransform& xt = trigger->object->getWorldTransform();
    for (const btCollisionObject* o : candidates) {
      if (o->getUserIndex() == kColliderObject) {
        auto* other = static_cast<ColliderSlot*>(SlotOf(o));
        // If both sides are triggers, each scan finds the other and the pair is recorded twice;
        // CollectTriggers removes the second entry by its key.
        if (TriggerPairAllowed(trigger, other) &&
            ShapesOverlap(trigger->shape, xt, other->shape, o->getWorldTransform()))
          found.push_back({PairKey(trigger->collider, other->collider), trigger, other});
        continue;
      }
      auto* b = static_cast<BodySlot*>(SlotOf(o));
      for (std::size_t i = 0; i < b->children.size(); ++i) {
        ColliderSlot* other = b->children[i];
        if (!TriggerPairAllowed(trigger, other)) continue;
        // The pose of the part in the world: the body's pose times the child's pose within the
        // compound.
        const btTransform xo =
            o->getWorldTransform() * b->compound->getChildTransform(static_cast<int>(i));
        btVector3 cmn, cmx;
        other->shape->getAabb(xo, cmn, cmx);
        // The box that met the trigger was that of the whole body, so parts lying elsewhere are
        // ruled out here before the costly shape test.
        if (cmn.x() > mx.x() || cmx.x() < mn.x() || cmn.y() > mx.y() || cmx.y() < mn.y() ||
            cmn.z() > mx.z() || cmx.z() < mn.z())
          continue;
        if (ShapesOverlap(trigger->shape, xt, other->shape, xo))
          found.push_back({PairKey(trigger->collider, other->collider), trigger, other});
      }
    }
  }

  struct Segment {
    btVector3 a, b;
    float radius;
  };

  // Describes a sphere as a segment of length zero and a capsule as its axis, both with a radius
  // around them. It returns false for a box, whose pair then has to go through GJK.
  static bool AsSegment(const btCollisionShape* shape, const btTransform& x, Segment& out) {
    const int type = shape->getShapeType();
    if (type == SPHERE_SHAPE_PROXYTYPE) {
      out.a = out.b = x.getOrigin();
      out.radius = static_cast<const btSphereShape*>(shape)->getRadius();
      return true;
    }
    if (type == CAPSULE_SHAPE_PROXYTYPE) {
      const auto* c = static_cast<const btCapsuleShape*>(shape);
      const btVector3 axis = x.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
      out.a = x.getOrigin() - axis;
      out.b = x.getOrigin() + axis;
      out.radius = c->getRadius();
      return true;
    }
    return false;
  }

  // Squared distance between two segments (closest points of two segments).
  static float SegmentDistance2(const Segment& s1, const Segment& s2) {
    // The nearest points are s1.a + d1 * s and s2.a + d2 * t with s and t in 0..1. Segments
    // (0,0,0)-(2,0,0) and (3,1,0)-(3,-1,0) give a = 4, e = 4, f = 2, c = -6 and b = 0. Then s = 24
    // / 16, clamped to 1, and t = 2 / 4 = 0.5, so the points are (2,0,0) and (3,0,0) and the
    // result is 1.
    const btVector3 d1 = s1.b - s1.a, d2 = s2.b - s2.a, r = s1.a - s2.a;
    const float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0, t = 0;
    constexpr float eps = 1e-9f;
    // A segment shorter than this is treated as a point, which avoids dividing by its length.
    // Spheres always take these branches.
    if (a <= eps && e <= eps) return r.dot(r);
    if (a <= eps) {
      t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
      const float c = d1.dot(r);
      if (e <= eps) {
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else {
        const float b = d1.dot(d2);
        const float denom = a * e - b * b;
        // Parallel segments have no single nearest pair, so s = 0 is picked and t follows from it.
        s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
        t = (b * s + f) / e;
        // When t had to be pulled back to an end of the second segment, s is worked out again for
        // that end; otherwise the distance could come out too large.
        if (t < 0) {
          t = 0;
          s = std::clamp(-c / a, 0.0f, 1.0f);
        } else if (t > 1) {
          t = 1;
          s = std::clamp((b - c) / a, 0.0f, 1.0f);
        }
      }
    }
    const btVector3 p = s1.a + d1 * s - (s2.a + d2 * t);
    return p.dot(p);
  }

  static bool ShapesOverlap(const btCollisionShape* a, const btTransform& xa,
                            const btCollisionShape* b, const btTransform& xb) {
    Segment sa, sb;
    if (AsSegment(a, xa, sa) && AsSegment(b, xb, sb)) {
      const float r = sa.radius + sb.radius;
      // Compared as squares, which saves the root. Two shapes of radius 0.5 whose axes are exactly
      // 1 apart count as overlapping.
      return SegmentDistance2(sa, sb) <= r * r;
    }
    struct Result : btDiscreteCollisionDetectorInterface::Result {
      bool touching = false;
      void setShapeIdentifiersA(int, int) override {}
      void setShapeIdentifiersB(int, int) override {}
      void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        // GJK also reports the nearest points of shapes that are apart, with a positive distance,
        // so a report alone does not mean contact.
        if (depth <= 0) touching = true;
      }
    } result;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    // Both shapes must be convex. The shapes from MakeShape are, and ScanTrigger passes a body's
    // children one at a time instead of its compound.
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(a),
                          static_cast<const btConvexShape*>(b), &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = xa;
    input.m_transformB = xb;
    gjk.getClosestPoints(input, result, nullptr);
    return result.touching;
  }

  std::vector<const btCollisionObject*> candidates;  // reused between triggers
  std::vector<ColliderSlot*> changed;                // reused between syncs
  std::uint32_t matrixVersion = Physics::MatrixVersion();

  struct Event {
    enum Kind { Enter, Stay, Exit, CollisionEnter } kind;
    Ref<Collider> self, other;
    Collision collision;
  };

  std::vector<Found> found;  // reused between steps

  // Compares the pairs overlapping now with those of the last step and records two events for
  // each, one per side. With old keys 3 and 5 and new keys 5 and 9, key 3 gives Exit, 5 gives Stay
  // and 9 gives Enter.
  void CollectTriggers(std::vector<Event>& events) {
    found.clear();
    for (ColliderSlot* s : colliders)
      if (s->trigger && s->object) ScanTrigger(s);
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
      if (j == triggerPairs.size() || (i < found.size() && found[i].key < triggerPairs[j].key)) {
        PairRecord rec{found[i].key, found[i].a->ref, found[i].b->ref};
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
    // now was filled in key order, so triggerPairs stays sorted for the next walk.
    triggerPairs.swap(now);
  }

  // A collider without a registered body counts as standing still.
  static Vec3 BodyVelocity(const ColliderSlot* s) {
    if (!s->attached || !s->attached->slot_) return Vec3(0);
    return s->attached->slot_->preStepVelocity;
  }

  // Reads Bullet's contact points and reports the pairs that began to touch in this step.
  // touchingPairs holds the keys of the last step; keys is built anew and replaces it, so a pair
  // that has lost its points is forgotten and will be reported again at its next contact.
  void CollectCollisions(std::vector<Event>& events) {
    struct Touch {
      ColliderSlot* a;
      ColliderSlot* b;
      std::vector<ContactPoint> contactsA;
      Vec3 impulseA{0};
    };
    // An ordered map, so that events come out by key and not in the changing order of Bullet's
    // manifolds.
    std::map<std::uint64_t, Touch> now;
    std::unordered_set<std::uint64_t> keys;
    keys.reserve(touchingPairs.size() + 16);
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int count = m->getNumContacts();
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
        ColliderSlot* a = Resolve(o0, p.m_index0);
        ColliderSlot* b = Resolve(o1, p.m_index1);
        if (!a || !b || a == b) continue;
        const std::uint64_t key = PairKey(a->collider, b->collider);
        if (touchingPairs.count(key)) {
          keys.insert(key);
          continue;  // still touching: nothing to report
        }
        if (p.getDistance() > kTouchDistance) continue;
        keys.insert(key);
        auto [it, fresh] = now.try_emplace(key, Touch{a, b, {}, Vec3(0)});
        Touch& touch = it->second;
        // The first point fixes which collider is a. A later point may name the two the other way
        // round, and its normal is then turned to match.
        const bool flip = touch.a != a;
        // Bullet's normal points from body 1 to body 0.
        Vec3 normal = FromBt(p.m_normalWorldOnB);
        if (flip) normal = -normal;
        const Vec3 point =
            (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
        touch.contactsA.push_back({point, normal, p.getDistance()});
        touch.impulseA += normal * p.getAppliedImpulse();
      }
    }
    for (auto& [key, t] : now) {
      Event ea{Event::CollisionEnter, t.a->ref, t.b->ref, {}};
      ea.collision.collider = t.b->collider;
      ea.collision.rigidbody = t.b->attached;
      ea.collision.transform = t.b->collider->transform();
      ea.collision.contacts = t.contactsA;
      // Velocity of the other side as seen from this one: if a falls at (0, -5, 0) onto something
      // static, a is told (0, 5, 0) and b the opposite.
      ea.collision.relativeVelocity = BodyVelocity(t.b) - BodyVelocity(t.a);
      ea.collision.impulse = t.impulseA;
      Event eb{Event::CollisionEnter, t.b->ref, t.a->ref, {}};
      eb.collision.collider = t.a->collider;
      eb.collision.rigidbody = t.a->attached;
      eb.collision.transform = t.a->collider->transform();
      // The other side gets the same points with reversed normals, so in both messages the normal
      // points towards the receiver.
      for (ContactPoint c : t.contactsA) {
        c.normal = -c.normal;
        eb.collision.contacts.push_back(c);
      }
      eb.collision.relativeVelocity = -ea.collision.relativeVelocity;
      eb.collision.impulse = -t.impulseA;
      events.push_back(std::move(ea));
      events.push_back(std::move(eb));
    }
    touchingPairs.swap(keys);
  }

  // To the components of the collider's object and, when the collider moves
  // with a body on another object, to the body's object too.
  // `receivers` is scratch space, kept by the caller across events.
  static void Deliver(Event& e, std::vector<Ref<Component>>& receivers) {
    Collider* self = e.self.Get();
    if (!self || !e.other) return;
    SceneObject* targets[2] = {self->sceneObject(), nullptr};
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
      // Checked again before each call, because the previous receiver may have destroyed a
      // collider or made this component unable to run.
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
};

PhysicsWorld::PhysicsWorld() {
  // Settings belong to the run: defaults, then the project's file if it has one.
  Physics::ResetSettings();
  if (std::filesystem::exists(Assets::Resolve(kSettingsFile))) Physics::LoadSettings(kSettingsFile);
  // Comes after the settings, since Impl reads the gravity and the matrix version while it is
  // constructed.
  impl_ = std::make_unique<Impl>();
  // The first world takes the place and a second one leaves it alone; the destructor likewise
  // gives up the place only if it holds it.
  if (!gCurrent) gCurrent = this;
}

PhysicsWorld::~PhysicsWorld() {
  if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

// A registered collider answers from its slot, after a sync if attachments are out of date. One
// without a slot has nothing stored, so its parents are searched directly.
Rigidbody* PhysicsWorld::AttachedBodyOf(const Collider* c) {
  if (c->slot_) {
    if (impl_->attachDirty) impl_->SyncStructure(false);
    return c->slot_->attached;
  }
  return impl_->FindBody(c);
}

bool PhysicsWorld::IsSleeping(const Rigidbody* rb) const {
  // A body that has not been built yet counts as awake, and so does a kinematic one.
  return rb->slot_ && rb->slot_->body && !rb->slot_->body->isActive() && !rb->isKinematic;
}

// Only files a slot. The slot starts out dirty, so the shape and the Bullet object are made by the
// next sync, when the collider's other settings and its parents are known.
void PhysicsWorld::Add(Collider* c) {
  impl_->queriesStale = true;
  if (c->slot_) return;
  auto* s = new ColliderSlot();
  s->kind = kColliderObject;
  s->collider = c;
  s->ref = c;
  s->isCharacter = dynamic_cast<CharacterController*>(c) != nullptr;
  s->t = c->transform();
  s->seq = impl_->nextSeq++;
  c->slot_ = s;
  impl_->colliders.push_back(s);
  impl_->attachDirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
  impl_->queriesStale = true;
  ColliderSlot* s = c->slot_;
  if (!s) return;
  c->slot_ = nullptr;
  impl_->DestroyOwnObject(s);
  auto& list = impl_->colliders;
  list.erase(std::remove(list.begin(), list.end(), s), list.end());
  if (BodySlot* b = s->body) {
    // The compound still points at the shape: it goes before the shape does.
    auto& ch = b->children;
    ch.erase(std::remove(ch.begin(), ch.end(), s), ch.end());
    // Left without a Bullet body until the next sync rebuilds it from the remaining children.
    b->dirty = true;
    impl_->DestroyBody(b);
  }
  delete s->shape;
  delete s;
}

void PhysicsWorld::Add(Rigidbody* rb) {
  impl_->queriesStale = true;
  if (rb->slot_) return;
  auto* b = new BodySlot();
  b->kind = kBodyObject;
  b->rb = rb;
  b->t = rb->transform();
  b->ref = rb;
  b->seq = impl_->nextSeq++;
  rb->slot_ = b;
  impl_->bodies.push_back(b);
  impl_->attachDirty = true;
  impl_->bodiesOrderDirty = true;
}

// The body's colliders stay registered. They are marked dirty and lose their pointers to the slot
// being deleted; the next sync attaches them to a body further up or gives them objects of their
// own.
void PhysicsWorld::Remove(Rigidbody* rb) {
  impl_->queriesStale = true;
  BodySlot* b = rb->slot_;
  if (!b) return;
  rb->slot_ = nullptr;
  impl_->DestroyBody(b);
  for (ColliderSlot* s : impl_->colliders) {
    // Triggers have attached set but no body, so the two pointers are tested separately.
    if (s->body == b) s->body = nullptr;
    if (s->attached == rb) {
      s->attached = nullptr;
      s->dirty = true;
    }
  }
  auto& list = impl_->bodies;
  list.erase(std::remove(list.begin(), list.end(), b), list.end());
  impl_->attachDirty = true;
  delete b;
}

void PhysicsWorld::Add(CharacterJoint* j) {
  impl_->queriesStale = true;
  if (j->slot_) return;
  auto* s = new JointSlot();
  s->joint = j;
  j->slot_ = s;
  impl_->joints.push_back(s);
  impl_->jointsDirty = true;
}

void PhysicsWorld::Remove(CharacterJoint* j) {
  impl_->queriesStale = true;
  JointSlot* s = j->slot_;
  if (!s) return;
  j->slot_ = nullptr;
  impl_->DestroyConstraint(s);
  auto& list = impl_->joints;
  list.erase(std::remove(list.begin(), list.end(), s), list.end());
  delete s;
}

void PhysicsWorld::Sync() { impl_->SyncForQuery(); }

// A requested pose changes no transform version until SyncPoses applies it, so without this flag a
// query could take its short path and miss it.
void PhysicsWorld::PoseRequested() { impl_->queriesStale = true; }

int PhysicsWorld::ObjectCount() const { return impl_->world.getNumCollisionObjects(); }

// One step of the simulation. Structure comes before poses, because poses need the Bullet bodies
// to exist, and the results are written back before pairs are gathered, because trigger tests use
// the new poses.
void PhysicsWorld::FixedStep(float dt) {
  Impl& m = *impl_;
  m.world.setGravity(ToBt(Physics::gravity));
  m.SyncStructure();
  m.SyncPoses(dt);
  // With 0 sub-steps Bullet advances by exactly dt in one go, without splitting or saving up time
  // of its own.
  m.world.stepSimulation(dt, 0, dt);
  m.WriteBack();
  std::vector<Impl::Event> events;
  m.CollectTriggers(events);
  m.CollectCollisions(events);
  std::vector<Ref<Component>> receivers;
  // Delivered after both lists are complete: a message may add or remove colliders, and so change
  // the slots the collecting code walks.
  for (Impl::Event& e : events) Impl::Deliver(e, receivers);
}

// ---- queries ----

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t mask, bool triggers) {
  std::vector<RaycastHit> hits;
  // Written as !(x > 0) so that a NaN distance is turned away as well.
  if (glm::length(direction) < 1e-9f || !(maxDistance > 0)) return hits;
  Sync();
  const Vec3 dir = glm::normalize(direction);
  // kInfinity is 1e30, and its square would overflow a float inside the ray test, so the length is
  // capped.
  const float len = std::min(maxDistance, 1e5f);
  struct Cb : btCollisionWorld::RayResultCallback {
    Impl* impl;
    std::uint32_t mask;
    bool triggers;
    float len;
    Vec3 from, to;
    std::vector<RaycastHit>* out;
    std::unordered_map<const Collider*, std::size_t> index;
    // Replaces Bullet's group and mask test. Layers are judged in addSingleResult, where the part
    // of the body that was hit is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return SlotOf(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderSlot* s = impl->Resolve(r.m_collisionObject, child);
      // Returning the unchanged fraction leaves the ray at full length, so colliders behind this
      // one are still reported.
      if (!Impl::Accept(s, mask, triggers)) return m_closestHitFraction;
      const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() *
                                                   r.m_hitNormalLocal;
      RaycastHit h;
      h.collider = s->collider;
      // The fraction runs from 0 at the origin to 1 at the end: 0.25 of a length of 10 is a
      // distance of 2.5.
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
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// Finds the first collider a moving sphere meets. hit is written only when the result is true, so
// a caller's earlier value survives a miss.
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
      // Unlike the ray, this keeps the nearest hit only and shortens the sweep to it. The fraction
      // starts at 1, so touching something exactly at the end does not count.
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      best = s;
      normal = normalInWorldSpace
                   ? r.m_hitNormalLocal
                   : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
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
  hit.distance = cb.m_closestHitFraction * len;
  hit.point = FromBt(cb.point);
  hit.normal = glm::normalize(FromBt(cb.normal));
  hit.rigidbody = cb.best->attached;
  hit.transform = cb.best->collider->transform();
  return true;
}

// Serves sphere and box queries; for a sphere the radius is in halfExtents.x. A probe object that
// is not part of the world is tested against it, and the colliders come back in the order they
// were registered.
std::vector<Collider*> PhysicsWorld::Overlap(bool sphere, Vec3 center, Vec3 halfExtents,
                                             Quat orientation, std::uint32_t mask, bool triggers,
                                             bool firstOnly) {
  std::vector<Collider*> out;
  Sync();
  std::unique_ptr<btConvexShape> shape;
  if (sphere)
    shape = std::make_unique<btSphereShape>(std::max(halfExtents.x, 1e-5f));
  else {
    auto box = std::make_unique<btBoxShape>(ToBt(glm::max(Abs(halfExtents), Vec3(1e-5f))));
    // No margin, so that the probe does not reach beyond the box asked for.
    box->setMargin(0);
    shape = std::move(box);
  }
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
      // Bullet may pass the two objects in either order, so the probe is looked for and the other
      // side is taken.
      const bool first = w0->getCollisionObject() == probe;
      ColliderSlot* s = impl->Resolve(first ? w1->getCollisionObject() : w0->getCollisionObject(),
                                      first ? i1 : i0);
      if (!Impl::Accept(s, mask, triggers)) return 0;
      // One collider can yield several contact points but is listed once.
      if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
      return 0;
    }
  } cb;
  cb.impl = impl_.get();
  cb.mask = mask;
  cb.triggers = triggers;
  cb.probe = &probe;
  impl_->world.contactTest(&probe, cb);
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
  // Runs before the shape is read, since a sync may replace it or build it for the first time.
  Sync();
  if (!s->shape) return false;
  btVector3 mn, mx;
  s->shape->getAabb(Impl::ShapePose(s), mn, mx);
  out.SetMinMax(FromBt(mn), FromBt(mx));
  return true;
}

// Moves the character as a swept capsule: push it out of overlaps, slide along the requested way,
// and if something blocks it on the ground, try the same way over a step. The better end position
// is written to the transform, and the flags say which sides were hit. pos is the centre of the
// shape throughout, not the position of the transform.
CollisionFlags PhysicsWorld::MoveCharacter(CharacterController* cc, Vec3 delta) {
  Transform* t = cc->transform();
  ColliderSlot* s = cc->slot_;
  // An unregistered controller has no shape to sweep, so it moves freely and reports no hits.
  if (!s) {
    t->SetPosition(t->position() + delta);
    return CollisionFlags::None;
  }
  Sync();
  if (!s->object) {
    t->SetPosition(t->position() + delta);
    return CollisionFlags::None;
  }
  Impl& m = *impl_;
  auto* shape = static_cast<btConvexShape*>(s->shape);
  const Vec3 offset = s->desc.center * t->lossyScale();
  Vec3 pos = t->position() + offset;
  // The gap kept from surfaces, a quarter of skinWidth within 0.001 to 0.02: a skinWidth of 0.04
  // gives 0.01.
  const float skin = std::clamp(cc->skinWidth * 0.25f, 0.001f, 0.02f);
  // The y part of a unit normal is the cosine of the slope. A limit of 45 degrees gives about
  // 0.707, and a surface with n.y at or above that can be walked on.
  const float cosSlope = std::cos(glm::radians(std::clamp(cc->slopeLimit, 0.0f, 90.0f)));
  int flags = 0;

  // Decides what stops the character: not itself, not triggers, and nothing its layer ignores or
  // whose body has detection switched off.
  const auto solid = [&](const btCollisionObject* o, int child) -> ColliderSlot* {
    ColliderSlot* other = m.Resolve(o, child);
    if (!other || other == s || other->trigger) return nullptr;
    if (!Physics::LayersCollide(s->layer, other->layer) || !m.BodyDetects(other)) return nullptr;
    return other;
  };

  // Out of anything it already overlaps.
  for (int iter = 0; iter < 4; ++iter) {
    struct Pen : btCollisionWorld::ContactResultCallback {
      const btCollisionObject* self;
      std::function<ColliderSlot*(const btCollisionObject*, int)> solid;
      btVector3 push{0, 0, 0};
      bool any = false;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != self && SlotOf(o) != nullptr;
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                               const btCollisionObjectWrapper* w1, int, int i1) override {
        // Distances are negative when shapes overlap. Slight contact is ignored, so that merely
        // resting on something causes no push.
        if (cp.getDistance() >= -1e-4f) return 0;
        const bool first = w0->getCollisionObject() == self;
        if (!solid(first ? w1->getCollisionObject() : w0->getCollisionObject(), first ? i1 : i0))
          return 0;
        // Normal on B points from B towards A: move A (or away from A when we are B).
        const btVector3 n = first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push += n * (-cp.getDistance());
        any = true;
        return 0;
      }
    } pen;
    pen.self = s->object;
    pen.solid = solid;
    // The contact test uses the pose stored in the object, so it has to follow pos in each round.
    s->object->setWorldTransform(ToBt(pos, Quat(1, 0, 0, 0)));
    m.world.contactTest(s->object, pen);
    if (!pen.any) break;
    pos += FromBt(pen.push);
  }

  struct LastHit {
    bool hit = false;
    Vec3 normal{0};
    Vec3 point{0};
  };
  // Sweeps from `at` along `remaining`, stopping at solids and sliding along them.
  const auto slide = [&](Vec3 at, Vec3 remaining, int& hitFlags, LastHit& last) {
    for (int iter = 0; iter < 6; ++iter) {
      const float dist = glm::length(remaining);
      if (dist < 1e-6f) break;
      const Vec3 dir = remaining / dist;
      struct Sweep : btCollisionWorld::ConvexResultCallback {
        const btCollisionObject* self;
        std::function<ColliderSlot*(const btCollisionObject*, int)> solid;
        btVector3 dir;
        btVector3 normal{0, 0, 0};
        btVector3 point{0, 0, 0};
        bool hit = false;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
          auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
          return o != self && SlotOf(o) != nullptr;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool normalInWorldSpace) override {
          const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
          if (!solid(r.m_hitCollisionObject, child)) return m_closestHitFraction;
          const btVector3 n =
              normalInWorldSpace
                  ? r.m_hitNormalLocal
                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
          // Surfaces we are leaving do not stop us.
          if (n.dot(dir) >= 0) return m_closestHitFraction;
          if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
          m_closestHitFraction = r.m_hitFraction;
          normal = n;
          point = r.m_hitPointLocal;
          hit = true;
          return r.m_hitFraction;
        }
      } sweep;
      sweep.self = s->object;
      sweep.solid = solid;
      sweep.dir = ToBt(dir);
      const btTransform from = ToBt(at, Quat(1, 0, 0, 0));
      const btTransform to = ToBt(at + remaining, Quat(1, 0, 0, 0));
      m.world.convexSweepTest(shape, from, to, sweep, 0.0f);
      if (!sweep.hit) {
        at += remaining;
        break;
      }
      const float travel = sweep.m_closestHitFraction * dist;
      // Stops short of the surface by the skin. For a way of 1 hit at fraction 0.5 with a skin of
      // 0.02 it goes 0.48 and leaves 0.52 for the next round.
      const float step = std::max(0.0f, travel - skin);
      at += dir * step;
      Vec3 n = glm::normalize(FromBt(sweep.normal));
      last.hit = true;
      // Stored before n may be flattened below, so the step test sees the true slope of the
      // landing surface.
      last.normal = n;
      last.point = FromBt(sweep.point);
      if (n.y >= cosSlope) {
        hitFlags |= static_cast<int>(CollisionFlags::Below);
      } else if (n.y < -0.7f) {
        hitFlags |= static_cast<int>(CollisionFlags::Above);
      } else {
        hitFlags |= static_cast<int>(CollisionFlags::Sides);
        // Too steep to walk: it stops us like a wall instead of lifting us.
        const Vec3 flat(n.x, 0, n.z);
        if (n.y > 0 && glm::length(flat) > 1e-4f) n = glm::normalize(flat);
      }
      remaining -= dir * step;
      // Takes away just the part that runs into the surface: a remainder of (0.3, -0.5, 0) on flat
      // ground becomes (0.3, 0, 0), and the rest slides on.
      const float into = glm::dot(remaining, n);
      if (into < 0) remaining -= n * into;
    }
    return at;
  };

  int plainFlags = 0;
  LastHit plainHit;
  const Vec3 plain = slide(pos, delta, plainFlags, plainHit);
  Vec3 end = plain;
  flags = plainFlags;
  // Blocked on the ground: try going up by the step height, across and back
  // down, and keep that when it lands on walkable ground (or the edge of it)
  // no higher than the step.
  const Vec3 across(delta.x, 0, delta.z);
  const float stepHeight = std::max(cc->stepOffset, 0.0f);
  // The step is tried only when the character was grounded, the plain way met a wall or a steep
  // slope, and the move has a horizontal part.
  if (stepHeight > 0 && cc->isGrounded() &&
      (plainFlags & static_cast<int>(CollisionFlags::Sides)) && glm::length(across) > 1e-6f) {
    int stepFlags = 0;
    LastHit ignored, landing;
    // A low ceiling may stop the rise early; the way down below is measured from the height
    // actually reached.
    const Vec3 raised = slide(pos, Vec3(0, stepHeight, 0), stepFlags, ignored);
    const Vec3 moved = slide(raised, across, stepFlags, ignored);
    int downFlags = 0;
    const Vec3 landed =
        slide(moved, Vec3(0, std::min(delta.y, 0.0f) - (raised.y - pos.y) - 2 * skin, 0), downFlags,
              landing);
    bool walkable = landing.hit && landing.normal.y >= cosSlope;
    if (landing.hit && !walkable && landing.normal.y > 0.05f) {
      // On an edge: what lies just beyond the contact, straight down?
      const Vec3 ahead = landing.point + glm::normalize(across) * 0.02f + Vec3(0, 0.05f, 0);
      for (const RaycastHit& h :
           RaycastAll(ahead, Vec3(0, -1, 0), 0.15f, Physics::kAllLayers, false))
        if (h.collider != cc && h.normal.y >= cosSlope) {
          walkable = true;
          break;
        }
    }
    const float gainPlain = glm::length(Vec3(plain.x - pos.x, 0, plain.z - pos.z));
    const float gainStep = glm::length(Vec3(landed.x - pos.x, 0, landed.z - pos.z));
    // What it stands on must be no higher than the step above its feet.
    const auto* capsule = static_cast<const btCapsuleShape*>(s->shape);
    // The capsule's lowest point: with its centre at y = 1, half height 0.5 and radius 0.5 the
    // feet are at 0, and a step of 0.3 accepts landings up to 0.3 plus the skin.
    const float feet = pos.y - capsule->getHalfHeight() - capsule->getRadius();
    // The step must also gain ground over the plain slide; otherwise the character would hop up
    // and down in front of a wall.
    if (walkable && landing.point.y - feet <= stepHeight + skin && gainStep > gainPlain + 1e-4f) {
      end = landed;
      // A step replaces the flags of the blocked attempt: Sides remains only if the raised way met
      // a wall too, and Below is set because the landing was found walkable.
      flags = (stepFlags & ~static_cast<int>(CollisionFlags::Below)) |
              static_cast<int>(CollisionFlags::Below);
    }
  }
  pos = end;
  t->SetPosition(pos - offset);
  // The object is placed by hand and the version noted, so the next sync does not treat this move
  // as one from outside, and queries see the new pose at once.
  s->object->setWorldTransform(Impl::ShapePose(s));
  m.world.updateSingleAabb(s->object);
  s->version = t->version();
  return static_cast<CollisionFlags>(flags);
}

}  // namespace Engine
