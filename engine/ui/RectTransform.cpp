/*
 * Computes UI rectangles from anchors, pivot, size and parent, and keeps the transform's local
 * position in step with them. Sizes are worked out on demand by recursing up through the parents
 * to the root canvas. Positions are written by SyncLocalPosition, so anything reading the world
 * matrix runs UpdateLayoutChain first. Offsets set through the type registry wait as pending
 * values until a getter or the layout needs them.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Canvas.h"

namespace Engine {

// The offsets are deferred because applying them uses pivot, anchoredPosition and sizeDelta, which
// may be set after them.
ENGINE_REGISTER_TYPE(RectTransform, "RectTransform") {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Property<Vec2>(
          "offsetMin", [](const RectTransform& r) { return r.offsetMin(); },
          [](RectTransform& r, const Vec2& v) { r.DeferOffsetMin(v); })
      .Property<Vec2>(
          "offsetMax", [](const RectTransform& r) { return r.offsetMax(); },
          [](RectTransform& r, const Vec2& v) { r.DeferOffsetMax(v); });
}

SceneObject* RectTransform::CreateObject(const std::string& name, Transform* parent) {
  World& world = World::Get();
  SceneObject* o = world.Adopt(world.NewDetached(name, std::make_unique<RectTransform>()));
  int scene = parent ? parent->sceneObject()->scene().handle : world.ActiveSceneHandle();
  // With no scene to hold the object, an empty one is created and made active, so creation works
  // before any scene is loaded.
  if (!world.FindScene(scene)) {
    SceneData& s = world.CreateScene("Untitled", "", -1);
    s.loaded = true;
    world.SetActiveSceneHandle(s.handle);
    scene = s.handle;
  }
  world.AttachHierarchy(o, scene);
  if (parent) o->transform()->SetParent(parent, false);
  return o;
}

namespace {
const Canvas* RootCanvasOn(const RectTransform* r) {
  const Canvas* c = r->sceneObject() ? r->sceneObject()->GetComponent<Canvas>() : nullptr;
  return c && c->isRootCanvas() ? c : nullptr;
}
}  // namespace

// A parent without a RectTransform counts as a zero-size rectangle, which leaves sizeDelta as the
// whole size.
Rect RectTransform::ParentRect() const {
  if (const auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  return Rect{};
}

void RectTransform::DeferOffsetMin(Vec2 value) {
  pendingMin_ = value;
  hasPendingMin_ = true;
}

void RectTransform::DeferOffsetMax(Vec2 value) {
  pendingMax_ = value;
  hasPendingMax_ = true;
}

// Each flag is cleared before its setter runs: the setters read offsetMin() or offsetMax(), which
// call back into this method and would otherwise recurse without end.
void RectTransform::ApplyPendingOffsets() const {
  if (!hasPendingMin_ && !hasPendingMax_) return;
  auto* self = const_cast<RectTransform*>(this);
  if (hasPendingMin_) {
    hasPendingMin_ = false;
    self->SetOffsetMin(pendingMin_);
  }
  if (hasPendingMax_) {
    hasPendingMax_ = false;
    self->SetOffsetMax(pendingMax_);
  }
}

Vec2 RectTransform::offsetMin() const {
  ApplyPendingOffsets();
  return anchoredPosition - sizeDelta * pivot;
}

Vec2 RectTransform::offsetMax() const {
  ApplyPendingOffsets();
  return anchoredPosition + sizeDelta * (Vec2(1) - pivot);
}

// Local space with the pivot at the origin. In a parent 800 wide, anchors 0..1 and a sizeDelta of
// -20 give a width of 780, and a pivot of 0.5 puts x at -390. A root canvas takes its size from
// the canvas and ignores its anchors.
Rect RectTransform::rect() const {
  ApplyPendingOffsets();
  Vec2 size;
  if (const Canvas* c = RootCanvasOn(this))
    size = c->CanvasSize();
  else
    size = ParentRect().size() * (anchorMax - anchorMin) + sizeDelta;
  return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point, in the parent's local space, that anchoredPosition is measured from: the pivot's
// share of the way between the two anchors.
Vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
  const Vec2 a = anchorMin + (anchorMax - anchorMin) * pivot;
  return parentRect.min() + parentRect.size() * a;
}

// Moves the lower left corner and leaves the upper right in place. With size 100 and pivot 0.5,
// raising the minimum by 10 gives size 90 and shifts anchoredPosition by 5. SetOffsetMax mirrors
// this.
void RectTransform::SetOffsetMin(Vec2 value) {
  hasPendingMin_ = false;
  const Vec2 offset = value - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += offset * (Vec2(1) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 value) {
  hasPendingMax_ = false;
  const Vec2 offset = value - offsetMax();
  sizeDelta += offset;
  anchoredPosition += offset * pivot;
}

// Takes the stretch from the anchors out again: for a size of 300 in a parent of 400 with anchors
// 0..0.5, sizeDelta becomes 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const float parentSize = ParentRect().size()[i];
  sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  const float a = fromEnd ? 1.0f : 0.0f;
  anchorMin[axis] = a;
  anchorMax[axis] = a;
  sizeDelta[axis] = size;
  anchoredPosition[axis] = fromEnd ? -inset - size * (1 - pivot[axis]) : inset + size * pivot[axis];
}

// Order: bottom left, top left, top right, bottom right.
void RectTransform::GetLocalCorners(std::array<Vec3, 4>& corners) const {
  const Rect r = rect();
  corners[0] = Vec3(r.xMin(), r.yMin(), 0);
  corners[1] = Vec3(r.xMin(), r.yMax(), 0);
  corners[2] = Vec3(r.xMax(), r.yMax(), 0);
  corners[3] = Vec3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(std::array<Vec3, 4>& corners) const {
  UpdateLayoutChain();
  GetLocalCorners(corners);
  const Mat4& m = localToWorldMatrix();
  for (Vec3& c : corners) c = Vec3(m * Vec4(c, 1));
}

// The upright box around the four corners, so a rotated rectangle reports more area than it
// covers; ContainsScreenPoint tests the real shape.
Rect RectTransform::screenRect() const {
  std::array<Vec3, 4> c;
  GetWorldCorners(c);
  Vec2 mn(c[0]), mx(c[0]);
  for (const Vec3& p : c) {
    mn = glm::min(mn, Vec2(p));
    mx = glm::max(mx, Vec2(p));
  }
  return Rect{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Vec2 RectTransform::WorldToLocal2D(Vec3 world) const {
  UpdateLayoutChain();
  // Only the plane's own axes count: panels scaled flat in z, as transitions
  // leave them, have no full inverse but still a 2D one.
  const Mat4& m = localToWorldMatrix();
  const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  const float det = a * d - b * c;
  // A panel scaled to nothing in x or y has no inverse; infinity lies outside every finite
  // rectangle, so it is never hit.
  if (std::fabs(det) < 1e-12f) return Vec2(std::numeric_limits<float>::infinity());
  const Vec2 q = Vec2(world) - Vec2(m[3][0], m[3][1]);
  return Vec2((d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det);
}

Vec2 RectTransform::ScreenPointToLocal(Vec2 screenPoint) const {
  return WorldToLocal2D(Vec3(screenPoint, 0));
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  const Rect r = rect();
  const Vec2 p = ScreenPointToLocal(screenPoint);
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

Canvas* RectTransform::canvas() const {
  return sceneObject() ? sceneObject()->GetComponentInParent<Canvas>(true) : nullptr;
}

// Syncs both ways. If only the local position changed since the last run, anchoredPosition is
// recomputed from it; if both changed, anchoredPosition wins. When just the parent's size changed,
// the reference point moves and the local position follows. Root canvases are placed by their
// canvas instead, and objects without a RectTransform parent keep their position.
void RectTransform::SyncLocalPosition() const {
  auto* self = const_cast<RectTransform*>(this);
  if (const Canvas* c = RootCanvasOn(this)) {
    c->DrivePose(*self);
    return;
  }
  ApplyPendingOffsets();
  if (!dynamic_cast<const RectTransform*>(parent())) return;
  const Rect parentRect = ParentRect();
  const Vec3 local = localPosition();
  // Someone moved the transform itself (also before the first layout): the
  // anchored position follows it, unless the anchored position moved too.
  if ((!laidOut_ || anchoredPosition == lastAnchored_) && Vec2(local) != lastLocal_)
    self->anchoredPosition = Vec2(local) - AnchorReference(parentRect);
  const Vec2 wanted = AnchorReference(parentRect) + anchoredPosition;
  if (Vec2(local) != wanted) self->SetLocalPosition(Vec3(wanted, local.z));
  // Remembered after the write, so that the next run doesn't take the layout's own move for
  // someone else's.
  lastLocal_ = Vec2(localPosition());
  lastAnchored_ = anchoredPosition;
  laidOut_ = true;
}

// Collects up to 64 levels from here upwards, ending at the first plain Transform, then syncs the
// outermost first so that parents are in place before their children.
void RectTransform::UpdateLayoutChain() const {
  const RectTransform* chain[64];
  int n = 0;
  for (const Transform* t = this; t && n < 64; t = t->parent())
    if (const auto* r = dynamic_cast<const RectTransform*>(t))
      chain[n++] = r;
    else
      break;
  for (int i = n - 1; i >= 0; --i) chain[i]->SyncLocalPosition();
}

// Parents before children; a child without a RectTransform ends the walk for everything below it.
void RectTransform::UpdateLayoutTree() const {
  SyncLocalPosition();
  for (Transform* child : children())
    if (const auto* r = dynamic_cast<const RectTransform*>(child)) r->UpdateLayoutTree();
}

}  // namespace Engine
