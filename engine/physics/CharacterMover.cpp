// The character mover: moves a CharacterController by sweeping its capsule
// through the world, stopping at solids and sliding along them, stepping up
// ledges no higher than its step offset; CharacterController forwards here.
#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {
// The step being simulated: the fixed one inside fixed updates.
float FrameTime() { return Time::inFixedTimeStep ? Time::fixedDeltaTime : Time::deltaTime; }
}  // namespace

// The one place that writes flags_, grounded_ and velocity_. MoveCharacter therefore still sees
// the previous move's grounded_ while it runs.
CollisionFlags CharacterMover::Move(CharacterController& cc, Vec3 delta) {
  Transform* t = cc.transform();
  const Vec3 before = t->position();
  CollisionFlags flags = CollisionFlags::None;
  // A shorter delta moves nothing, and with flags left at None it also clears grounded_.
  if (glm::length(delta) >= cc.minMoveDistance) {
    if (auto* w = PhysicsWorld::Current(); w && cc.isActiveAndEnabled())
      flags = w->MoveCharacter(&cc, delta);
    else
      t->SetPosition(before + delta);
  }
  cc.flags_ = flags;
  cc.grounded_ = HasFlag(flags, CollisionFlags::Below);
  const float dt = FrameTime();
  // Measured from the distance really covered, not from delta: asked for 0.1 but stopped after
  // 0.05, with dt 0.02, gives 2.5 units per second. A zero dt gives zero rather than a division by
  // zero.
  cc.velocity_ = dt > 0 ? (t->position() - before) / dt : Vec3(0);
  return flags;
}

bool CharacterMover::SimpleMove(CharacterController& cc, Vec3 speed) {
  const float dt = FrameTime();
  // Airborne, speed builds up: with gravity -10 and dt 0.02 it runs -0.2, -0.4, -0.6. On the
  // ground it restarts at one frame's worth, which still presses down so the ground is found
  // again. The restart matters after a direct Move, which leaves fallSpeed_ alone.
  cc.fallSpeed_ = cc.grounded_ ? Physics::gravity.y * dt : cc.fallSpeed_ + Physics::gravity.y * dt;
  Move(cc, Vec3(speed.x * dt, cc.fallSpeed_ * dt, speed.z * dt));
  if (cc.grounded_) cc.fallSpeed_ = 0;
  return cc.grounded_;
}

// Works on the capsule's centre, not the transform: frees it from overlaps, slides it by delta,
// tries a step up if a side blocked it, then writes the pose back to transform and collision
// object.
CollisionFlags PhysicsWorld::MoveCharacter(CharacterController* cc, Vec3 delta) {
  Transform* t = cc->transform();
  ColliderSlot* s = cc->slot_;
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
  // Scaled but not rotated, so the capsule stays upright however the object is turned.
  const Vec3 offset = s->desc.center * t->lossyScale();
  Vec3 pos = t->position() + offset;
  // The gap kept to surfaces is a quarter of skinWidth within 0.001 to 0.02; the default 0.08
  // gives 0.02.
  const float skin = std::clamp(cc->skinWidth * 0.25f, 0.001f, 0.02f);
  // Compared with a unit normal's y: at 45 degrees it is about 0.707, and ground whose normal.y is
  // at least that is walkable.
  const float cosSlope = std::cos(glm::radians(std::clamp(cc->slopeLimit, 0.0f, 90.0f)));
  int flags = 0;

  // The slot of what was touched if it blocks this character, else null: itself, triggers and
  // layers that do not collide are passed through.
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
      // Replaces Bullet's own group and mask test, so filtering by layer is left to `solid`.
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != self && SlotOf(o) != nullptr;
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                               const btCollisionObjectWrapper* w1, int, int i1) override {
        // Positive distances are gaps and negative ones overlap; touching within 0.0001 is
        // ignored, so a resting contact does not push.
        if (cp.getDistance() >= -1e-4f) return 0;
        // Bullet may report the pair in either order, so the character's side is found by
        // comparing objects.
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
    // contactTest reads the object's own transform, so each pass must first place it at the
    // position pushed so far.
    s->object->setWorldTransform(ToBt(pos, Quat(1, 0, 0, 0)));
    m.world.contactTest(s->object, pen);
    if (!pen.any) break;
    pos += FromBt(pen.push);
  }

  // Overwritten by each hit, so after a slide it describes the last surface met.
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
          // Returning the fraction unchanged ignores this hit without shortening the sweep, so
          // things behind it are still found.
          if (!solid(r.m_hitCollisionObject, child)) return m_closestHitFraction;
          const btVector3 n =
              normalInWorldSpace
                  ? r.m_hitNormalLocal
                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
          // Surfaces we are leaving do not stop us.
          if (n.dot(dir) >= 0) return m_closestHitFraction;
          // Hits can arrive in any order; only a nearer one replaces the hit held.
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
      // Stops a skin short so the next sweep does not start in contact: a hit at 0.5 with skin
      // 0.02 moves 0.48. Closer than the skin, it stays put rather than backing off.
      const float step = std::max(0.0f, travel - skin);
      at += dir * step;
      Vec3 n = glm::normalize(FromBt(sweep.normal));
      last.hit = true;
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
        // last.normal was stored before this, so it keeps the true slope for the landing test.
        if (n.y > 0 && glm::length(flat) > 1e-4f) n = glm::normalize(flat);
      }
      remaining -= dir * step;
      const float into = glm::dot(remaining, n);
      // Removes only the part heading into the surface: (1, 0, -1) against a wall with normal (-1,
      // 0, 0) leaves (0, 0, -1).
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
  if (stepHeight > 0 && cc->isGrounded() &&
      (plainFlags & static_cast<int>(CollisionFlags::Sides)) && glm::length(across) > 1e-6f) {
    int stepFlags = 0;
    LastHit ignored, landing;
    // A low ceiling can stop this early, so the way down is measured from the height really
    // gained.
    const Vec3 raised = slide(pos, Vec3(0, stepHeight, 0), stepFlags, ignored);
    const Vec3 moved = slide(raised, across, stepFlags, ignored);
    // Kept apart from stepFlags, so what the descent brushes against is not reported.
    int downFlags = 0;
    const Vec3 landed =
        slide(moved, Vec3(0, std::min(delta.y, 0.0f) - (raised.y - pos.y) - 2 * skin, 0), downFlags,
              landing);
    bool walkable = landing.hit && landing.normal.y >= cosSlope;
    if (landing.hit && !walkable && landing.normal.y > 0.05f) {
      // On an edge: what lies just beyond the contact, straight down?
      const Vec3 ahead = landing.point + glm::normalize(across) * 0.02f + Vec3(0, 0.05f, 0);
      // The ray starts 0.05 above the contact and is 0.15 long, so it finds ground down to 0.1
      // below the edge.
      for (const RaycastHit& h :
           RaycastAll(ahead, Vec3(0, -1, 0), 0.15f, Physics::kAllLayers, false))
        if (h.collider != cc && h.normal.y >= cosSlope) {
          walkable = true;
          break;
        }
    }
    // Only horizontal progress counts: the step is kept when it gets further than sliding along
    // the obstacle did.
    const float gainPlain = glm::length(Vec3(plain.x - pos.x, 0, plain.z - pos.z));
    const float gainStep = glm::length(Vec3(landed.x - pos.x, 0, landed.z - pos.z));
    // What it stands on must be no higher than the step above its feet.
    const auto* capsule = static_cast<const btCapsuleShape*>(s->shape);
    // Bullet's half height leaves out the round ends, hence the radius too: height 2 and radius
    // 0.5 put the feet 1 below the centre.
    const float feet = pos.y - capsule->getHalfHeight() - capsule->getRadius();
    if (walkable && landing.point.y - feet <= stepHeight + skin && gainStep > gainPlain + 1e-4f) {
      end = landed;
      // Replaces the plain slide's flags, so the ledge just climbed is not reported as Sides
      // unless the raised path was blocked as well.
      flags = (stepFlags & ~static_cast<int>(CollisionFlags::Below)) |
              static_cast<int>(CollisionFlags::Below);
    }
  }
  pos = end;
  t->SetPosition(pos - offset);
  // Overlap passes left the object at a trial pose; it and its bounds must match the final
  // position before anything else queries the world.
  s->object->setWorldTransform(Impl::ShapePose(s));
  m.world.updateSingleAabb(s->object);
  // Taken after SetPosition, so the slot holds the version that this move itself produced.
  s->version = t->version();
  return static_cast<CollisionFlags>(flags);
}

}  // namespace Engine
