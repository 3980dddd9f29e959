/*
 * Answers box overlap queries on 2D colliders by keeping a Box2D body for each registered one and
 * asking Box2D's tree about them. Adding a collider only files a slot; the body is built by the
 * next sync, which a query runs first. That sync rebuilds on a change of shape or scale, and
 * merely moves the body when the transform moved. The world's list owns the slot, the collider
 * points at it through slot_, and the body carries it as user data, which leads from a hit back to
 * the collider.
 */
#include "engine/physics/Physics2DWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace Engine {

namespace {

Physics2DWorld* gCurrent2D = nullptr;

SystemRegistrar registrar2D{101, [] { return std::make_unique<Physics2DWorld>(); }};

bool SameDesc(const Collider2D::ShapeDesc& a, const Collider2D::ShapeDesc& b) {
  return a.kind == b.kind && a.offset == b.offset && a.size == b.size && a.radius == b.radius;
}

// Turn about z of a transform, read from where its x axis points in the plane.
float PlaneAngle(const Transform* t) {
  // A quarter turn about z sends the x axis to (0, 1), which reads as pi / 2.
  const Vec3 right = t->rotation() * Vec3(1, 0, 0);
  return std::atan2(right.y, right.x);
}

}  // namespace

// desc, scale and version record what the body was last built or placed from; seq is the order of
// registration that results are sorted by.
struct Collider2DSlot {
  Collider2D* collider = nullptr;
  std::uint64_t seq = 0;
  b2Body* body = nullptr;
  Collider2D::ShapeDesc desc;
  Vec2 scale{0};
  std::uint64_t version = 0;
  bool built = false;
};

struct Physics2DWorld::Impl {
  b2World world{b2Vec2(0, 0)};
  std::vector<Collider2DSlot*> slots;
  std::uint64_t nextSeq = 1;

  // Colliders may outlive the world, so their back pointers are cleared. The bodies need no call
  // of their own: b2World frees them with itself.
  ~Impl() {
    for (Collider2DSlot* s : slots) {
      if (s->collider) s->collider->slot_ = nullptr;
      delete s;
    }
  }

  void Rebuild(Collider2DSlot* s) {
    const Transform* t = s->collider->transform();
    const Vec3 ls = t->lossyScale();
    s->desc = s->collider->Describe();
    s->scale = Vec2(std::abs(ls.x), std::abs(ls.y));
    s->version = t->version();
    if (s->body) world.DestroyBody(s->body);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = b2Vec2(t->position().x, t->position().y);
    def.angle = PlaneAngle(t);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(s);
    s->body = world.CreateBody(&def);
    // Box2D bodies have no scale, so it is folded into the shape: an offset of (1, 0) at scale 2
    // lands at (2, 0).
    const b2Vec2 offset(s->desc.offset.x * s->scale.x, s->desc.offset.y * s->scale.y);
    b2FixtureDef fd;
    fd.isSensor = s->collider->isTrigger;
    if (s->desc.kind == Collider2D::ShapeKind::Circle) {
      b2CircleShape circle;
      circle.m_p = offset;
      // A circle cannot be stretched, so the larger axis wins: radius 0.5 at scale (1, 3) becomes
      // 1.5.
      circle.m_radius =
          std::max(std::abs(s->desc.radius) * std::max(s->scale.x, s->scale.y), 1e-4f);
      fd.shape = &circle;
      s->body->CreateFixture(&fd);
    } else {
      b2PolygonShape box;
      const float hx = std::max(std::abs(s->desc.size.x) * s->scale.x * 0.5f, 1e-3f);
      const float hy = std::max(std::abs(s->desc.size.y) * s->scale.y * 0.5f, 1e-3f);
      box.SetAsBox(hx, hy, offset, 0);
      fd.shape = &box;
      s->body->CreateFixture(&fd);
    }
    s->built = true;
  }

  void Sync() {
    for (Collider2DSlot* s : slots) {
      const Transform* t = s->collider->transform();
      const Vec3 ls = t->lossyScale();
      // The built test comes first: until the first Rebuild there is no body for the lines below
      // to use.
      if (!s->built || !SameDesc(s->collider->Describe(), s->desc) ||
          Vec2(std::abs(ls.x), std::abs(ls.y)) != s->scale) {
        Rebuild(s);
        continue;
      }
      if (b2Fixture* f = s->body->GetFixtureList(); f && f->IsSensor() != s->collider->isTrigger)
        f->SetSensor(s->collider->isTrigger);
      if (t->version() != s->version) {
        s->version = t->version();
        s->body->SetTransform(b2Vec2(t->position().x, t->position().y), PlaneAngle(t));
      }
    }
  }
};

Physics2DWorld::Physics2DWorld() : impl_(std::make_unique<Impl>()) {
  Physics2D::queriesHitTriggers = true;
  if (!gCurrent2D) gCurrent2D = this;
}

Physics2DWorld::~Physics2DWorld() {
  if (gCurrent2D == this) gCurrent2D = nullptr;
}

Physics2DWorld* Physics2DWorld::Current() { return gCurrent2D; }

void Physics2DWorld::Add(Collider2D* c) {
  if (c->slot_) return;
  auto* s = new Collider2DSlot();
  s->collider = c;
  s->seq = impl_->nextSeq++;
  c->slot_ = s;
  impl_->slots.push_back(s);
}

void Physics2DWorld::Remove(Collider2D* c) {
  Collider2DSlot* s = c->slot_;
  if (!s) return;
  c->slot_ = nullptr;
  // The body goes before the slot, because its user data points there.
  if (s->body) impl_->world.DestroyBody(s->body);
  auto& list = impl_->slots;
  list.erase(std::remove(list.begin(), list.end(), s), list.end());
  delete s;
}

void Physics2DWorld::Sync() { impl_->Sync(); }

std::vector<Collider2D*> Physics2DWorld::OverlapBox(Vec2 point, Vec2 size, float angleDegrees,
                                                    std::uint32_t mask, float minDepth,
                                                    float maxDepth, bool firstOnly) {
  impl_->Sync();
  b2PolygonShape box;
  // SetAsBox takes half extents: a size of (2, 4) gives 1 and 2. The minimum keeps a zero size
  // from making a degenerate polygon.
  box.SetAsBox(std::max(std::abs(size.x) * 0.5f, 1e-4f), std::max(std::abs(size.y) * 0.5f, 1e-4f));
  const b2Transform xf(b2Vec2(point.x, point.y), b2Rot(angleDegrees * 3.14159265f / 180.0f));
  b2AABB aabb;
  box.ComputeAABB(&aabb, xf, 0);
  struct Query : b2QueryCallback {
    const b2PolygonShape* box;
    b2Transform xf;
    std::uint32_t mask;
    float minDepth, maxDepth;
    std::vector<Collider2DSlot*> found;
    bool ReportFixture(b2Fixture* f) override {
      auto* s = reinterpret_cast<Collider2DSlot*>(f->GetBody()->GetUserData().pointer);
      if (!s || !s->collider) return true;
      const SceneObject* o = s->collider->sceneObject();
      if (!(mask & (1u << (o->layer & 31)))) return true;
      if (f->IsSensor() && !Physics2D::queriesHitTriggers) return true;
      const float z = s->collider->transform()->position().z;
      if (z < minDepth || z > maxDepth) return true;
      // QueryAABB reports fixtures whose bounding boxes meet, so a turned box needs this exact
      // shape test as well.
      if (!b2TestOverlap(box, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) return true;
      if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
      // Returning true keeps the search going, even for firstOnly: the tree's order says nothing
      // about which collider was enabled first.
      return true;
    }
  } q;
  q.box = &box;
  q.xf = xf;
  q.mask = mask;
  q.minDepth = minDepth;
  q.maxDepth = maxDepth;
  impl_->world.QueryAABB(&q, aabb);
  // Lowest seq first, so that with firstOnly the earliest enabled collider is the one returned.
  std::sort(q.found.begin(), q.found.end(),
            [](const Collider2DSlot* a, const Collider2DSlot* b) { return a->seq < b->seq; });
  std::vector<Collider2D*> out;
  for (Collider2DSlot* s : q.found) {
    out.push_back(s->collider);
    if (firstOnly) break;
  }
  return out;
}

}  // namespace Engine
