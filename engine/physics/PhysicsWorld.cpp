// The world and its slots: builds the Bullet objects for the scene's
// colliders, bodies and joints, keeps them in step with their transforms and
// settings, and runs the fixed step. Contacts and triggers, queries, change
// tracking and the character mover live in files of their own around
// PhysicsWorldImpl.h.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/Assets.h"

namespace Engine {

namespace {

// The first world constructed holds this until it is destroyed. A second one made meanwhile does
// not take its place.
PhysicsWorld* gCurrent = nullptr;
const char* const kSettingsFile = "physics.json";

SystemRegistrar registrar{100, [] { return std::make_unique<PhysicsWorld>(); }};

}  // namespace

PhysicsWorld::Impl::Impl() {
  // Once this is set, Bullet asks the filter about each new pair instead of comparing groups and
  // masks. It has to be in place before the first object is added.
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(Physics::gravity));
  world.getDispatchInfo().m_allowedCcdPenetration = 0.0f;
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [t, f] : followed) moved.Unfollow(t);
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
  // Collider shapes go after the bodies, since compounds point at them without owning them.
  // Clearing slot_ keeps a component that outlives the world from holding a dead pointer.
  for (ColliderSlot* c : colliders) {
    DestroyOwnObject(c);
    delete c->shape;
    if (c->collider) c->collider->slot_ = nullptr;
    delete c;
  }
}

// ---- building ----

btCollisionShape* PhysicsWorld::Impl::MakeShape(const Collider::ShapeDesc& d, Vec3 scale) {
  switch (d.kind) {
    case Collider::ShapeKind::Box: {
      // Bullet takes half extents: size (2, 1, 1) at scale (1, 3, 1) gives (1, 1.5, 0.5). A
      // negative size counts as positive, and the floor keeps a flat box from having no thickness.
      const Vec3 half = glm::max(Abs(d.size) * scale * 0.5f, Vec3(1e-4f));
      auto* s = new btBoxShape(ToBt(half));
      // The margin stays within half of the thinnest half extent, so a box with a half extent of
      // 0.02 gets 0.01 rather than 0.04.
      s->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
      return s;
    }
    case Collider::ShapeKind::Sphere: {
      // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 2, 1)
      // becomes 1.
      const float r =
          std::max(std::abs(d.radius) * std::max(scale.x, std::max(scale.y, scale.z)), 1e-4f);
      return new btSphereShape(r);
    }
    case Collider::ShapeKind::Capsule: {
      const int axis = std::clamp(d.direction, 0, 2);
      const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
      // The radius follows the larger scale of the two axes across the capsule, and the height
      // follows the scale along it.
      const float r = std::max(std::abs(d.radius) * std::max(scale[o1], scale[o2]), 1e-4f);
      // Height is given from tip to tip, but Bullet wants the distance between the cap centres.
      // Height 2 with radius 0.5 gives 1, and a capsule shorter than its own diameter ends at 0,
      // which is a sphere.
      const float h = std::max(std::abs(d.height) * scale[axis] - 2 * r, 0.0f);
      if (axis == 0) return new btCapsuleShapeX(r, h);
      if (axis == 2) return new btCapsuleShapeZ(r, h);
      return new btCapsuleShape(r, h);
    }
  }
  return new btSphereShape(0.5f);
}

// The nearest body on the collider's object or an ancestor wins. Bodies without a slot are passed
// over, which is how one being removed stops being found, and a character never belongs to a body.
Rigidbody* PhysicsWorld::Impl::FindBody(const Collider* c) const {
  if (dynamic_cast<const CharacterController*>(c)) return nullptr;
  for (SceneObject* o = c->sceneObject(); o; o = o->Parent()) {
    for (Component* comp : o->GetAllComponents())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp); rb && rb->slot_) return rb;
  }
  return nullptr;
}

// The shape stays alive because the slot owns it. It may only be deleted after this, as the object
// points at it.
void PhysicsWorld::Impl::DestroyOwnObject(ColliderSlot* s) {
  if (!s->object) return;
  world.removeCollisionObject(s->object);
  delete s->object;
  s->object = nullptr;
}

void PhysicsWorld::Impl::DestroyConstraint(JointSlot* j) {
  if (!j->constraint) return;
  world.removeConstraint(j->constraint);
  delete j->constraint;
  j->constraint = nullptr;
  j->a = j->b = nullptr;
}

void PhysicsWorld::Impl::DestroyBody(BodySlot* b) {
  if (!b->body) return;
  // Constraints hold references to their bodies, so each one using this body must go first.
  // Setting jointsDirty lets SyncJoints build them again once a new body exists.
  for (JointSlot* j : joints)
    if (j->constraint && (j->a == b->body || j->b == b->body)) DestroyConstraint(j);
  jointsDirty = true;
  if (b->inWorld) world.removeRigidBody(b->body);
  b->inWorld = false;
  delete b->body;
  b->body = nullptr;
  // Deleting the compound does not delete its children, which belong to the collider slots. The
  // pointer is cleared so a later RebuildBody starts afresh.
  delete b->compound;
  b->compound = nullptr;
}

void PhysicsWorld::Impl::AddOwnObject(ColliderSlot* s) {
  auto* o = new btCollisionObject();
  o->setCollisionShape(s->shape);
  // The pointer is stored as SlotBase because a void pointer must be read back as the type it was
  // stored as. The user index then tells which slot it is.
  o->setUserPointer(static_cast<SlotBase*>(s));
  o->setUserIndex(kColliderObject);
  int flags = o->getCollisionFlags();
  // A trigger is detected but pushes nothing.
  if (s->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Characters and triggers on a body are expected to move with the scene, so they are kinematic.
  // The remaining colliders are static, even if a script moves one later.
  if (s->isCharacter || s->attached)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  o->setActivationState(DISABLE_DEACTIVATION);
  o->setWorldTransform(ShapePose(s));
  o->setFriction(0.6f);
  s->object = o;
  world.addCollisionObject(o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::RebuildCollider(ColliderSlot* s) {
  Collider* c = s->collider;
  s->dirty = false;
  s->desc = c->Describe();
  s->scale = ShapeScale(c);
  s->trigger = s->isCharacter ? false : c->isTrigger;
  s->builtTrigger = s->trigger;
  s->layer = c->sceneObject()->layer;
  DestroyOwnObject(s);
  // The old body has to drop this shape from its compound. RebuildBody does so later in the same
  // SyncStructure pass, before the next step or query.
  if (s->body) s->body->dirty = true;
  s->body = nullptr;
  s->childIndex = -1;
  delete s->shape;
  s->shape = MakeShape(s->desc, s->scale);
  // Recording the version the pose was taken at keeps SyncOwnObjects from placing the new object a
  // second time.
  s->version = c->transform()->version();
  // A trigger on a body stays out of the compound and keeps its own object, since the no-response
  // flag applies to a whole object and would stop the solid parts from colliding.
  if (s->attached && !s->trigger) {
    // Joins the compound of its body when the body rebuilds.
    s->body = s->attached->slot_;
    s->body->dirty = true;
  } else {
    AddOwnObject(s);
  }
  s->built = true;
}

void PhysicsWorld::Impl::RebuildBody(BodySlot* b) {
  b->dirty = false;
  DestroyBody(b);
  b->children.clear();
  // Membership is read from the slots, so the colliders must be rebuilt before the bodies. The
  // order found here becomes the child index that hits and contacts are resolved by.
  for (ColliderSlot* s : colliders)
    if (s->body == b) b->children.push_back(s);
  Rigidbody* rb = b->rb;
  const btTransform bodyPose = BodyPose(b);
  const btTransform inv = bodyPose.inverse();
  b->compound = new btCompoundShape(b->children.size() > 8);
  for (std::size_t i = 0; i < b->children.size(); ++i) {
    ColliderSlot* s = b->children[i];
    s->childIndex = static_cast<int>(i);
    // Children are placed relative to the body: with the body at x = 10 and a collider at x = 12,
    // the child sits at x = 2.
    b->compound->addChildShape(inv * ShapePose(s), s->shape);
  }
  // A body without solid colliders still needs a shape. The placeholder belongs to the world, and
  // detect is false below so that it does not count as something to hit.
  if (b->children.empty()) b->compound->addChildShape(btTransform::getIdentity(), &placeholder);
  b->layer = rb->sceneObject()->layer;
  b->detect = rb->detectCollisions && !b->children.empty();
  // Mass 0 is only a start value. ApplyBodySettings sets the real mass and inertia and adds the
  // body to the world.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->compound, btVector3(0, 0, 0));
  info.m_startWorldTransform = bodyPose;
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  b->body = new btRigidBody(info);
  b->body->setUserPointer(static_cast<SlotBase*>(b));
  b->body->setUserIndex(kBodyObject);
  // Each body has its own useGravity setting, so the world must not give it gravity on its own.
  b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->builtKinematic = !rb->isKinematic;  // forces ApplyBodySettings to set everything
  b->builtMass = -1;
  b->builtConstraints = -1;
  ApplyBodySettings(b, true);
  b->version = rb->transform()->version();
  jointsDirty = true;
}

void PhysicsWorld::Impl::ApplyBodySettings(BodySlot* b, bool force) {
  Rigidbody* rb = b->rb;
  btRigidBody* body = b->body;
  const int layer = rb->sceneObject()->layer;
  const bool kinematicChanged = rb->isKinematic != b->builtKinematic;
  const bool detect = rb->detectCollisions && !b->children.empty();
  // These changes can alter which pairs the body may form. Removing and adding it again makes the
  // broadphase decide them anew.
  const bool reenter = force || kinematicChanged || layer != b->layer || detect != b->detect;
  // Bullet takes a mass of 0 as immovable, so a simulated body gets at least a tiny one.
  const float mass = std::max(rb->mass, 1e-7f);
  if (!reenter && mass == b->builtMass && static_cast<int>(rb->constraints) == b->builtConstraints)
    return;
  // The body leaves the world before its mass and flags change, because the group it is added with
  // below depends on whether it is kinematic.
  if (b->inWorld) world.removeRigidBody(body);
  b->layer = layer;
  b->detect = detect;
  if (rb->isKinematic) {
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                            ~btCollisionObject::CF_STATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    if (!b->children.empty())
      b->compound->calculateLocalInertia(mass, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    body->setMassProps(mass, inertia);
    body->setCollisionFlags(body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_STATIC_OBJECT));
    if (kinematicChanged || force) {
      // The state has to be forced, since a plain setActivationState does not replace the
      // DISABLE_DEACTIVATION a kinematic body was given.
      body->forceActivationState(ACTIVE_TAG);
      body->setDeactivationTime(0);
      // RebuildBody stores the opposite kinematic flag, so kinematicChanged is also true on a
      // rebuild. Testing force as well keeps a moving body's velocity when only its shape changed.
      if (kinematicChanged && !force) {
        // A body let go by its animation starts from rest.
        rb->velocity_ = Vec3(0);
        rb->angularVelocity_ = Vec3(0);
      }
    }
  }
  const RigidbodyConstraints cons = rb->constraints;
  // A factor of 0 cancels what forces and contacts would do along that axis. SyncPoses separately
  // zeroes the velocity the component already holds there.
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
  body->setGravity(ToBt(rb->useGravity && !rb->isKinematic ? Physics::gravity : Vec3(0)));
  b->inWorld = true;
}

void PhysicsWorld::Impl::BuildJoint(JointSlot* j) {
  DestroyConstraint(j);
  CharacterJoint* joint = j->joint;
  // Noted before anything can fail, so an unfinished joint is not retried at every sync, but only
  // when its connected body changes or jointsDirty is set.
  j->builtConnected = joint->connectedBody.Get();
  Rigidbody* own = joint->GetComponent<Rigidbody>();
  if (!own || !own->slot_ || !own->slot_->body) {
    // The flag is kept in the slot, so the error is logged once however often the build is tried.
    if (!j->reported)
      Debug::LogError("CharacterJoint needs a Rigidbody on its own scene object",
                      joint->sceneObject());
    j->reported = true;
    return;
  }
  Rigidbody* other = j->builtConnected;
  if (other && (!other->slot_ || !other->slot_->body)) return;  // built once the other body exists
  const Transform* t = joint->transform();
  Vec3 x = joint->axis;
  if (glm::length(x) < 1e-6f) x = Vec3(1, 0, 0);
  x = glm::normalize(x);
  // Removing the part of the swing axis that lies along x leaves a perpendicular one: with x = (1,
  // 0, 0) and a swing axis of (1, 1, 0), y is (0, 1, 0).
  Vec3 y = joint->swingAxis - x * glm::dot(joint->swingAxis, x);
  // A swing axis that is zero or parallel to x leaves nothing, so another axis is chosen. For an x
  // close to vertical that is (1, 0, 0), which need not be perpendicular yet and is straightened
  // in the next step.
  if (glm::length(y) < 1e-6f)
    y = std::abs(x.y) < 0.9f ? glm::normalize(glm::cross(Vec3(0, 1, 0), x)) : Vec3(1, 0, 0);
  y = glm::normalize(y - x * glm::dot(y, x));
  const Vec3 z = glm::cross(x, y);
  // The matrix constructor takes its values row by row, so the three axes are spread over the rows
  // to end up as columns.
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  // Bodies carry no scale, so the anchor is scaled here to land where it does in the scene.
  btTransform frameA(basis, ToBt(joint->anchor * t->lossyScale()));
  btRigidBody* a = own->slot_->body;
  btConeTwistConstraint* c = nullptr;
  if (other) {
    btRigidBody* b = other->slot_->body;
    // Takes the joint's frame into the world through a and back into b's space. Both frames then
    // coincide, and the joint starts at rest in the current pose.
    const btTransform frameB = b->getWorldTransform().inverse() * a->getWorldTransform() * frameA;
    c = new btConeTwistConstraint(*a, *b, frameA, frameB);
    j->b = b;
  } else {
    // Held to the world where the anchor is now.
    c = new btConeTwistConstraint(*a, btTypedConstraint::getFixedBody(), frameA,
                                  a->getWorldTransform() * frameA);
  }
  // Limits count by size and are at least half a degree, so a limit of 0 is nearly stiff instead
  // of having no span.
  const auto rad = [](float deg) { return std::max(std::abs(deg), 0.5f) * 3.14159265f / 180.0f; };
  // The constraint twists equally far both ways, so the wider limit is used: -20 and 70 allow 70
  // in either direction.
  const float twist = std::max(std::abs(joint->lowTwistLimit), std::abs(joint->highTwistLimit));
  // Bullet's first swing span is about the frame's z axis, the second about y.
  c->setLimit(rad(joint->swing2Limit), rad(joint->swing1Limit), rad(twist));
  j->a = a;
  j->constraint = c;
  // The second argument tells Bullet to ignore collisions between the linked bodies, hence the
  // negation.
  world.addConstraint(c, !joint->enableCollision);
}

void PhysicsWorld::Impl::SortBodies() {
  for (BodySlot* b : bodies) {
    b->depth = 0;
    for (const Transform* t = b->rb->transform()->parent(); t; t = t->parent()) ++b->depth;
  }
  // Sorting by number of ancestors puts each parent before its children. SyncPoses and WriteBack
  // rely on that, as writing a parent moves what hangs below it. Equal depths keep the order in
  // which they were added.
  std::stable_sort(bodies.begin(), bodies.end(), [](const BodySlot* a, const BodySlot* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->seq < b->seq;
  });
  bodiesOrderDirty = false;
  // New places: every body is looked at once.
  for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->index = static_cast<std::uint32_t>(i);
  // Old marks refer to places from before the sort and would point at the wrong bodies.
  poseMarks.Reset(bodies.size(), true);
}

void PhysicsWorld::Impl::SyncStructure(bool full) {
  // Something came or went: every slot is marked, and anything may be dirty.
  const bool cameOrWent = indicesDirty;
  // TakeMoved clears indicesDirty and gives slots their places, so the flag is read before it and
  // the marks are used after it.
  TakeMoved();
  changed.clear();
  // Only a marked collider's transform can have moved. A collider is dirty
  // only after something came or went, which marks every one.
  const auto look = [this, full](ColliderSlot* s, bool marked) {
    s->posed = false;
    if (marked) {
      const std::uint64_t v = s->t->version();
      s->posed = v != s->checkedVersion;
      s->checkedVersion = v;
    }
    // A full pass keeps every collider, because a changed setting such as isTrigger leaves no
    // mark. A query pass only takes dirty or moved ones.
    if (!full && !s->dirty && !s->posed) return;
    changed.push_back(s);
    const Transform* p = s->t->parent();
    // A new parent can bring another owning body and another depth, so both are worked out again
    // below.
    if (p != s->parent) {
      s->parent = p;
      attachDirty = true;
      bodiesOrderDirty = true;
    }
  };
  if (full) {
    for (ColliderSlot* s : colliders) look(s, checkMarks.Has(s->index));
    checkMarks.Clear();
  } else {
    checkMarks.Drain([&](std::uint32_t i) { look(colliders[i], true); });
  }
  // Otherwise only a collider whose settings are compared below can turn
  // dirty, and only a rebuilt collider makes its body dirty.
  const bool scanAll = cameOrWent || attachDirty;
  // A body that came or went can change the owner of any collider below it, so each one is
  // searched again. Those with a new owner are rebuilt.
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
  rebuild.clear();
  for (ColliderSlot* s : changed) {
    if (s->dirty) continue;
    const Collider* c = s->collider;
    const bool trig = s->isCharacter ? false : c->isTrigger;
    // Scale is part of the pose: an unmoved collider keeps the one it has.
    if (trig != s->builtTrigger || !SameDesc(c->Describe(), s->desc) ||
        (s->posed && ShapeScale(c) != s->scale)) {
      s->dirty = true;
      rebuild.push_back(s);
    } else if (c->sceneObject()->layer != s->layer) {
      // A new layer needs no new shape. A collider with its own object re-enters the broadphase,
      // while one inside a compound just keeps the new value.
      s->layer = c->sceneObject()->layer;
      if (s->object) {
        // New layer, new pairs: re-enter the broadphase.
        world.removeCollisionObject(s->object);
        world.addCollisionObject(s->object, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter);
      }
    }
  }
  bool rebuilt = scanAll;
  // After an arrival, a removal or a search for owners, a dirty slot can be anywhere, so the whole
  // list is walked. Otherwise the rebuild list already holds them.
  for (ColliderSlot* s : scanAll ? colliders : rebuild)
    if (s->dirty) {
      RebuildCollider(s);
      rebuilt = true;
    }
  // Bodies come after colliders, because rebuilding a collider is what marks its old and new body
  // dirty and decides which compound it joins.
  if (rebuilt)
    for (BodySlot* b : bodies)
      if (b->dirty) RebuildBody(b);
  if (full)
    for (BodySlot* b : bodies) {
      Rigidbody* rb = b->rb;
      ApplyBodySettings(b, false);
      // The step looks at every simulated body; a kinematic one drops the
      // forces it cannot take.
      if (!rb->isKinematic)
        poseMarks.Set(b->index);
      else if (!rb->pending_.empty())
        rb->pending_.clear();
    }
  // The filter is only asked when a pair forms, so pairs already in the cache would keep colliding
  // under the old matrix. Returning true from processOverlap removes the pair.
  if (matrixVersion != Physics::MatrixVersion()) {
    matrixVersion = Physics::MatrixVersion();
    // Pairs made before the change: drop those the matrix now ignores.
    struct Refilter : btOverlapCallback {
      const PairFilter* filter;
      bool processOverlap(btBroadphasePair& pair) override {
        return !filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
      }
    } refilter;
    refilter.filter = &filter;
    world.getPairCache()->processAllOverlappingPairs(&refilter, &dispatcher);
  }
  // Joints come last, since their constraints refer to the bodies just built.
  SyncJoints();
}

void PhysicsWorld::Impl::SyncJoints() {
  for (JointSlot* j : joints) {
    // A joint whose connected body was destroyed holds nothing (rather than
    // pinning its body to the world where it happens to be).
    if (j->joint->connectedBody.IsDestroyed()) {
      DestroyConstraint(j);
      j->builtConnected = nullptr;
      continue;
    }
    // The first test catches a changed setting. The second retries a missing constraint only after
    // bodies or joints changed, so a joint that cannot be built costs little.
    if (j->joint->connectedBody.Get() != j->builtConnected || (!j->constraint && jointsDirty))
      BuildJoint(j);
  }
  jointsDirty = false;
}

// When no transform has moved and nothing came or went since the last sync, every
// per-slot comparison would find nothing, so only the joints (whose
// connected body is a plain setting) are looked at.
void PhysicsWorld::Impl::SyncForQuery() {
  if (!queriesStale && !attachDirty && !marksPending && moved.empty() && unsignalled.empty() &&
      matrixVersion == Physics::MatrixVersion()) {
    SyncJoints();
    return;
  }
  SyncStructure(false);
  // A step of 0 only places things. Velocities, queued forces and sleep requests wait for the
  // fixed step.
  SyncPoses(0);
  MarkSynced();
}

void PhysicsWorld::Impl::MarkSynced() {
  queriesStale = false;
  marksPending = false;
}

// Bodies in list order, parents first: a parent placed here marks the bodies
// below it, which come later in the same pass.
void PhysicsWorld::Impl::SyncPoses(float dt) {
  TakeMoved();
  poseMarks.Drain([&](std::uint32_t index) {
    BodySlot* b = bodies[index];
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body;
    Transform* t = b->t;
    if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
      // The half that was not requested comes from the transform. The flags are cleared at once,
      // so a move is applied by whichever sync comes first, even one made for a query.
      const Vec3 p = rb->hasMovePosition_ ? rb->movePosition_ : t->position();
      const Quat q = rb->hasMoveRotation_ ? rb->moveRotation_ : t->rotation();
      rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
      t->SetPositionAndRotation(p, q);
      // Moving this transform also moves its children. Taking the changes now marks their bodies
      // while the pass can still reach them.
      if (t->childCount() > 0) TakeMoved();
    }
    if (t->version() != b->version) {
      b->version = t->version();
      const btTransform pose = BodyPose(b);
      body->setWorldTransform(pose);
      // A kinematic body keeps its former interpolation pose, because Bullet derives its velocity
      // from the difference during the step and WriteBack reads it. A simulated one is simply put
      // in place, so the jump must not count as motion.
      if (!rb->isKinematic) {
        body->setInterpolationWorldTransform(pose);
        body->activate(true);
      }
      // Brings the broadphase bounds along, so a query finds the body at its new place without a
      // step in between.
      world.updateSingleAabb(body);
    }
    if (dt <= 0) return;
    if (rb->isKinematic) {
      rb->pending_.clear();
      return;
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
    // Woken only when a velocity was set or a force is queued. Doing it every step would keep
    // resting bodies from ever sleeping.
    if (rb->velocityDirty_ || !rb->pending_.empty()) body->activate(true);
    rb->velocityDirty_ = false;
    const float m = b->builtMass;
    const btVector3 com = body->getCenterOfMassPosition();
    for (const Rigidbody::PendingForce& f : rb->pending_) {
      if (f.torque) {
        btVector3 torque = ToBt(f.force);
        const btMatrix3x3 inertia = body->getInvInertiaTensorWorld().inverse();
        switch (f.mode) {
          case ForceMode::Force: body->applyTorque(torque); break;
          // An acceleration is meant to act regardless of inertia, but Bullet takes a torque, so
          // it is multiplied by the world inertia first. VelocityChange below does the same with
          // an impulse.
          case ForceMode::Acceleration: body->applyTorque(inertia * torque); break;
          case ForceMode::Impulse: body->applyTorqueImpulse(torque); break;
          case ForceMode::VelocityChange: body->applyTorqueImpulse(inertia * torque); break;
        }
        continue;
      }
      // Bullet wants the point of attack relative to the centre of mass. A force without a
      // position acts at the centre and causes no spin.
      const btVector3 rel = f.atPosition ? ToBt(f.position) - com : btVector3(0, 0, 0);
      const btVector3 force = ToBt(f.force);
      switch (f.mode) {
        case ForceMode::Force: body->applyForce(force, rel); break;
        case ForceMode::Acceleration: body->applyForce(force * m, rel); break;
        case ForceMode::Impulse: body->applyImpulse(force, rel); break;
        // Multiplying by the mass cancels Bullet's division: with mass 2, a change of 3 becomes an
        // impulse of 6 and adds exactly 3 to the speed.
        case ForceMode::VelocityChange: body->applyImpulse(force * m, rel); break;
      }
    }
    rb->pending_.clear();
    // Drag the way the reference engine applies it: v / (1 + drag dt).
    body->setLinearVelocity(body->getLinearVelocity() / (1.0f + std::max(rb->drag, 0.0f) * dt));
    btVector3 av = body->getAngularVelocity() / (1.0f + std::max(rb->angularDrag, 0.0f) * dt);
    // Limited here before the step and again in WriteBack, as contacts can add spin. A negative
    // limit turns it off.
    if (av.length() > rb->maxAngularVelocity && rb->maxAngularVelocity >= 0)
      av *= rb->maxAngularVelocity / av.length();
    body->setAngularVelocity(av);
    // Set at each step because ApplyBodySettings does not compare useGravity, so a change to it
    // alone would not get there.
    body->setGravity(ToBt(rb->useGravity ? Physics::gravity : Vec3(0)));
    // Handled after the forces, so a sleep request also discards the velocity they have just
    // given.
    if (rb->sleepRequest_ == 1) {
      body->setActivationState(ISLAND_SLEEPING);
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
    } else if (rb->sleepRequest_ == 2) {
      body->activate(true);
    }
    rb->sleepRequest_ = 0;
    // Kept for BodyVelocity, which needs the speed at impact once the step has altered it.
    b->preStepVelocity = FromBt(body->getLinearVelocity());
  });
  // Comes after the bodies, since placing a body's transform also moves the triggers and other
  // colliders below it.
  SyncOwnObjects(true);
}

void PhysicsWorld::Impl::SyncOwnObjects(bool markMoved) {
  TakeMoved();
  ownMarks.Drain([&](std::uint32_t index) {
    ColliderSlot* s = colliders[index];
    // A collider inside a compound has no object of its own and moves with its body.
    if (!s->object) return;
    const std::uint64_t v = s->t->version();
    if (v == s->version) return;
    s->version = v;
    const btBroadphaseProxy* proxy = s->object->getBroadphaseHandle();
    btVector3 mn, mx;
    // The old bounds are copied now, because updateSingleAabb overwrites them in the proxy.
    if (proxy) {
      mn = proxy->m_aabbMin;
      mx = proxy->m_aabbMax;
    }
    s->object->setWorldTransform(ShapePose(s));
    world.updateSingleAabb(s->object);
    // Set only for colliders the scene moves itself, and it lets CanMove count them from then on.
    // WriteBack passes false, so being carried along by a simulated parent does not count.
    if (markMoved && !s->attached && !s->isCharacter) s->moved = true;
    if (proxy && !s->trigger && !s->attached) {
      // Bullet lets a moved static shape pass through sleeping bodies:
      // wake whatever it left or reached.
      mn.setMin(proxy->m_aabbMin);
      // The box now spans the old and the new place, so a body resting on a platform that dropped
      // away wakes up, and so does one the platform has reached.
      mx.setMax(proxy->m_aabbMax);
      WakeBodiesIn(mn, mx);
    }
  });
}

void PhysicsWorld::Impl::WakeBodiesIn(const btVector3& mn, const btVector3& mx) {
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

void PhysicsWorld::Impl::WriteBack() {
  for (BodySlot* b : bodies) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body;
    // The scene drives a kinematic body, so its transform is not written. The velocity Bullet
    // derived from its movement is reported back, and contacts use it too.
    if (rb->isKinematic) {
      rb->velocity_ = FromBt(body->getLinearVelocity());
      rb->angularVelocity_ = FromBt(body->getAngularVelocity());
      b->preStepVelocity = rb->velocity_;
      continue;
    }
    btVector3 av = body->getAngularVelocity();
    if (rb->maxAngularVelocity >= 0 && av.length() > rb->maxAngularVelocity) {
      av *= rb->maxAngularVelocity / av.length();
      body->setAngularVelocity(av);
    }
    rb->velocity_ = FromBt(body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(av);
    // A sleeping body has not moved. Leaving its transform alone avoids a new version and the work
    // that would follow from it.
    if (!body->isActive()) continue;
    const btTransform& x = body->getWorldTransform();
    rb->transform()->SetPositionAndRotation(FromBt(x.getOrigin()), FromBt(x.getRotation()));
  }
  // Parents were written before their children, so every pose is final now:
  // what the write moved is in step already.
  TakeMoved();
  poseMarks.Drain([&](std::uint32_t index) {
    BodySlot* b = bodies[index];
    // Accepts the version the write caused. Otherwise the next SyncPoses would take it for a move
    // by the scene, place the body again and wake it.
    b->version = b->t->version();
  });
  SyncOwnObjects(false);
}

PhysicsWorld::PhysicsWorld() {
  // Settings belong to the run: defaults, then the project's file if it has one.
  Physics::ResetSettings();
  if (std::filesystem::exists(Assets::Resolve(kSettingsFile))) Physics::LoadSettings(kSettingsFile);
  // Made after the settings are loaded, because the constructor of Impl reads Physics::gravity.
  impl_ = std::make_unique<Impl>();
  if (!gCurrent) gCurrent = this;
}

PhysicsWorld::~PhysicsWorld() {
  if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

// A collider in the world answers from its slot, after a sync if owners are out of date. One
// without a slot has its ancestors searched directly.
Rigidbody* PhysicsWorld::AttachedBodyOf(const Collider* c) {
  if (c->slot_) {
    if (impl_->attachDirty) impl_->SyncStructure(false);
    return c->slot_->attached;
  }
  return impl_->FindBody(c);
}

bool PhysicsWorld::IsSleeping(const Rigidbody* rb) const {
  return rb->slot_ && rb->slot_->body && !rb->slot_->body->isActive() && !rb->isKinematic;
}

// Makes only the slot. The shape and the Bullet object are built by a later SyncStructure, when
// the owner is known, and adding the same collider twice changes nothing.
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
  impl_->indicesDirty = true;
  impl_->Follow(s->t, s, nullptr);
}

void PhysicsWorld::Remove(Collider* c) {
  impl_->queriesStale = true;
  ColliderSlot* s = c->slot_;
  if (!s) return;
  c->slot_ = nullptr;
  impl_->DestroyOwnObject(s);
  impl_->Unfollow(s->t, s, nullptr);
  auto& list = impl_->colliders;
  list.erase(std::remove(list.begin(), list.end(), s), list.end());
  impl_->indicesDirty = true;
  if (BodySlot* b = s->body) {
    // The compound still points at the shape: it goes before the shape does.
    auto& ch = b->children;
    ch.erase(std::remove(ch.begin(), ch.end(), s), ch.end());
    b->dirty = true;
    // The body is destroyed at once and marked dirty, so the next sync builds it again from the
    // colliders that are left.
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
  // Colliders already in the world may lie below this body, so their owners have to be searched
  // again.
  impl_->attachDirty = true;
  impl_->bodiesOrderDirty = true;
  impl_->indicesDirty = true;
  impl_->Follow(b->t, nullptr, b);
}

void PhysicsWorld::Remove(Rigidbody* rb) {
  impl_->queriesStale = true;
  BodySlot* b = rb->slot_;
  if (!b) return;
  // Cleared first so that FindBody no longer returns this body.
  rb->slot_ = nullptr;
  impl_->DestroyBody(b);
  for (ColliderSlot* s : impl_->colliders) {
    // No slot may keep pointing at the body once it is deleted. The colliders become dirty so that
    // they are rebuilt, either on their own or in the compound of a body further up.
    if (s->body == b) s->body = nullptr;
    if (s->attached == rb) {
      s->attached = nullptr;
      s->dirty = true;
    }
  }
  impl_->Unfollow(b->t, nullptr, b);
  auto& list = impl_->bodies;
  list.erase(std::remove(list.begin(), list.end(), b), list.end());
  impl_->attachDirty = true;
  impl_->indicesDirty = true;
  delete b;
}

void PhysicsWorld::Add(CharacterJoint* j) {
  impl_->queriesStale = true;
  if (j->slot_) return;
  auto* s = new JointSlot();
  s->joint = j;
  j->slot_ = s;
  impl_->joints.push_back(s);
  // The constraint is left to SyncJoints, since the bodies it links may not have been built yet.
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

void PhysicsWorld::PoseRequested(const Rigidbody* rb) {
  // Keeps SyncForQuery from taking its short way out, so a query sees the requested pose even
  // though no transform has changed yet.
  impl_->marksPending = true;
  // Without a place yet, every body is marked when the places are made.
  if (rb->slot_ && !impl_->indicesDirty) impl_->poseMarks.Set(rb->slot_->index);
}

int PhysicsWorld::ObjectCount() const { return impl_->world.getNumCollisionObjects(); }

void PhysicsWorld::FixedStep(float dt) {
  Impl& m = *impl_;
  m.world.setGravity(ToBt(Physics::gravity));
  // Called without the query's false, as the step also needs settings compared and every simulated
  // body marked.
  m.SyncStructure();
  m.SyncPoses(dt);
  // With 0 substeps Bullet advances once by exactly dt, instead of saving up time and cutting it
  // into fixed pieces.
  m.world.stepSimulation(dt, 0, dt);
  // Written back before the events are collected, so triggers carried by a body are tested where
  // the step left them and receivers see final poses.
  m.WriteBack();
  std::vector<Impl::Event> events;
  m.CollectTriggers(events);
  m.CollectCollisions(events);
  std::vector<Ref<Component>> receivers;
  // Messages go out only after both collections, because a receiver may destroy colliders those
  // loops walk over. Trigger events are delivered before collision events.
  for (Impl::Event& e : events) Impl::Deliver(e, receivers);
}

}  // namespace Engine
