/*
 * Stores a local pose and derives the world pose from the parent chain, rebuilding a cached matrix
 * at the first read after a change. Setters write local values, the world ones after converting
 * into the parent's space, and end in MarkDirty, which takes a new stamp, lists followed
 * transforms and marks the subtree's matrices dirty. A TransformChangeList collects the followed
 * ones until Take visits them. SetParent has World change the links, then restores the pose and
 * lets World send the activation callbacks.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
// Every pose change takes the next stamp, so a subtree's newest stamp is
// always above any version read before the change.
std::atomic<std::uint64_t> poseStamp{1};
}  // namespace

// The stamp is taken even when the matrix is dirty already, so version() moves with each change.
// fetch_add returns the old value: the first change gets 1 + 1 = 2, above the initial changeStamp_
// of 1. Listed is called here as well because MarkMatrixDirty returns early on a dirty transform.
void Transform::MarkDirty() {
  changeStamp_ = poseStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  Listed();
  MarkMatrixDirty();
}

// A dirty transform's descendants are all dirty already (a matrix is only
// rebuilt after its parent's), so the walk stops there; moving a fan's root
// every frame no longer walks its whole skeleton.
void Transform::MarkMatrixDirty() {
  if (dirty_) return;
  dirty_ = true;
  Listed();
  for (Transform* c : children_) c->MarkMatrixDirty();
}

Transform::~Transform() {
  // The list holds raw pointers, so a dying transform has to leave it.
  if (changeList_) changeList_->Remove(this);
}

TransformChangeList::~TransformChangeList() {
  for (Transform* t : changed_) t->listed_ = false;
}

bool TransformChangeList::Follow(Transform* t, void* tag) {
  if (!t) return false;
  if (t->changeList_) {
    // A further follower must come with the same list and tag; it only raises the count.
    if (t->changeList_ != this || t->changeTag_ != tag) return false;
    ++t->followers_;
    return true;
  }
  t->changeList_ = this;
  t->changeTag_ = tag;
  t->followers_ = 1;
  // Listing it at once makes the next Take rebuild its matrix. A dirty transform left off the list
  // would miss a parent's move, since MarkMatrixDirty stops at it.
  t->listed_ = false;
  t->Listed();
  return true;
}

void TransformChangeList::Unfollow(Transform* t) {
  // The count drops only for a transform that belongs to this list. After two Follow calls the
  // first Unfollow leaves 1 and returns, the second reaches 0 and lets go.
  if (!t || t->changeList_ != this || --t->followers_ > 0) return;
  Remove(t);
  t->changeList_ = nullptr;
  t->changeTag_ = nullptr;
  t->followers_ = 0;
}

// Entries in taking_ are nulled rather than erased, because a visit can lead here while Take is
// still walking that vector.
void TransformChangeList::Remove(Transform* t) {
  if (t->listed_) changed_.erase(std::remove(changed_.begin(), changed_.end(), t), changed_.end());
  t->listed_ = false;
  // Taken but not yet visited: it must not be visited any more.
  std::replace(taking_.begin(), taking_.end(), t, static_cast<Transform*>(nullptr));
}

// A parent's move stamps only the parent, so the newest stamp on the way up counts: own 5 under a
// parent with 9 gives 9. Moving below a parent with stamp 3 still raises the result, since
// SetParent stamps the child afterwards.
std::uint64_t Transform::version() const {
  std::uint64_t v = changeStamp_;
  for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->changeStamp_);
  return v;
}

Vec3 Transform::localEulerAngles() const { return Mathf::ToEuler(localRotation_); }
void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  // Normalized so that rounding from repeated products does not creep into the matrix as scale.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(Vec3 d) { SetLocalRotation(Mathf::Euler(d)); }

const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    const Mat4 local = Mathf::TRS(localPosition_, localRotation_, localScale_);
    // The recursion cleans each dirty ancestor before this flag is cleared. MarkMatrixDirty
    // depends on that: below a dirty transform there is no clean one.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

// Multiplies the quaternions up to the root instead of reading the matrix, where scale is mixed
// in. The result is not cached, so the cost grows with depth.
Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

Vec3 Transform::eulerAngles() const { return Mathf::ToEuler(rotation()); }

Vec3 Transform::lossyScale() const {
  // Ignores skew, as a lossy scale does.
  Vec3 s = localScale_;
  // Multiplies per axis and leaves rotations between the levels out: 3 under a parent of 2 gives
  // 6.
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p;
  MarkDirty();
}

void Transform::SetRotation(Quat q) {
  // World rotation is parent times local, so the parent's inverse goes on the left. With the
  // parent at 30 degrees about Y, a wanted 90 about Y is stored as 60.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkDirty();
}

void Transform::SetEulerAngles(Vec3 d) { SetRotation(Mathf::Euler(d)); }

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetForward(Vec3 f) { SetRotation(Mathf::LookRotation(f, Vec3(0, 1, 0))); }
void Transform::SetUp(Vec3 u) { SetRotation(Mathf::FromToRotation(Vec3(0, 1, 0), u)); }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
// A w of 0 drops the translation but keeps the scale, while TransformDirection only rotates. Under
// a scale of 2, (1, 0, 0) comes out with length 2.
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }
Vec3 Transform::InverseTransformVector(Vec3 v) const {
  return Vec3(worldToLocalMatrix() * Vec4(v, 0));
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 dir = target - position();
  // Closer than about 1e-6 units there is no direction to look along, so the rotation stays as it
  // is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(Mathf::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vec3 worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

void Transform::Rotate(Vec3 euler, Space space) {
  const Quat q = Mathf::Euler(euler);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Turns the offset from the point, then the object itself by the same angle. From (1, 0, 0), 90
  // degrees about Y around the origin lead to (0, 0, -1).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(Vec3 delta, Space space) {
  // A Self delta is rotated but not scaled, so its length is in world units.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // The walk starts at newParent itself, so parenting a transform to itself is refused too.
  for (const Transform* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Debug::LogError("Cannot parent '" + objectName() + "' under its own descendant");
      return;
    }
  }
  // The world pose and active state are read before Reparent, while parent_ is still the old
  // parent.
  const Vec3 pos = position();
  const Quat rot = rotation();
  const Vec3 scale = lossyScale();
  const bool wasActive = sceneObject()->activeInHierarchy();
  World::Get().Reparent(this, newParent);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(pos, 1));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * rot);
      const Vec3 ps = parent_->lossyScale();
      // Divides the parent's scale out per axis: world 6 under a parent of 2 becomes local 3. An
      // axis the parent scales to 0 gets 0 instead of a division by zero.
      localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0,
                         ps.z != 0 ? scale.z / ps.z : 0);
    } else {
      localPosition_ = pos;
      localRotation_ = rot;
      localScale_ = scale;
    }
  }
  // Needed even when the local values were kept, because the new parent changes the world pose.
  // The activation callbacks come after it and so see the final pose.
  MarkDirty();
  World::Get().ActiveChanged(sceneObject(), wasActive);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds");
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  return World::Get().RootIndex(sceneObject());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    World::Get().SetRootIndex(sceneObject(), index);
    return;
  }
  auto& list = parent_->children_;
  // The index counts the list without this transform: in A, B, C, moving A to 1 gives B, A, C.
  // Clamping to the shortened size makes larger values mean the end.
  list.erase(std::find(list.begin(), list.end(), this));
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Each step takes the first living child of that name, inactive ones included, and does not go
// back to try a later namesake. Empty parts are skipped, so "/a//b" works like "a/b", and a path
// without names gives null.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const Transform* next = nullptr;
      for (Transform* c : cur->children_)
        if (c->IsAlive() && c->sceneObject()->name == part) {
          next = c;
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Leaves the child's parent_ alone; callers that keep the child must set it themselves.
void Transform::RemoveChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace Engine
