// Position, rotation and scale of a scene object and its place in the
// hierarchy. World values are derived from the parent chain and cached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

class Transform;

// Tells one system which of the transforms it follows changed their world
// pose (their own or through a parent), so that it visits those rather than
// every transform it follows. A followed transform puts itself on the list
// the first time its pose changes after the list was last taken, and once
// when it starts being followed.
class TransformChangeList {
 public:
  TransformChangeList() = default;
  TransformChangeList(const TransformChangeList&) = delete;
  TransformChangeList& operator=(const TransformChangeList&) = delete;
  ~TransformChangeList();

  // Follows `t` on behalf of `tag`, the follower's own record for it (handed
  // back by Take). Calls nest: the transform is followed until as many
  // Unfollow calls. A transform follows one list at a time; false (and
  // nothing done) when `t` already belongs to another list or another tag.
  bool Follow(Transform* t, void* tag);
  void Unfollow(Transform* t);
  bool empty() const { return changed_.empty(); }
  // Hands each changed transform's tag to `visit` and empties the list.
  // The transform is listed again on its next change.
  template <class Visit>
  void Take(Visit&& visit);

 private:
  friend class Transform;
  void Remove(Transform* t);
  std::vector<Transform*> changed_;
  std::vector<Transform*> taking_;
};

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;
  bool ReceivesMessages() const override { return false; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const;
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const;
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  void SetForward(Vec3 forward);
  void SetUp(Vec3 up);

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const;
  Vec3 TransformVector(Vec3 v) const;
  Vec3 InverseTransformVector(Vec3 v) const;

  void LookAt(Vec3 worldPosition, Vec3 worldUp = Vec3(0, 1, 0));
  void LookAt(const Transform* target, Vec3 worldUp = Vec3(0, 1, 0));
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void Translate(Vec3 delta, Space space = Space::Self);

  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child by name, or by a "a/b/c" path of names below this one.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* other) const;
  void DetachChildren();

  // Increases whenever the world pose of this transform changes, including
  // through a parent; systems compare it with the value they last saw.
  std::uint64_t version() const;

 private:
  friend class World;
  friend class SceneObject;
  friend class TransformChangeList;
  void MarkDirty();
  void MarkMatrixDirty();
  void Listed() {
    if (changeList_ && !listed_) {
      listed_ = true;
      changeList_->changed_.push_back(this);
    }
  }
  void RemoveChild(Transform* child);

  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_{1};
  mutable bool dirty_ = true;
  // The stamp of this transform's own last change; version() is the newest
  // stamp on the way up to the root.
  std::uint64_t changeStamp_ = 1;
  // Followed by a change list: the matrix of a followed transform is always
  // rebuilt when the list is taken, so a transform whose matrix is still
  // dirty is on the list already; that is what lets the dirty walk in
  // MarkMatrixDirty stop early without missing a follower below.
  TransformChangeList* changeList_ = nullptr;
  void* changeTag_ = nullptr;
  int followers_ = 0;
  bool listed_ = false;
};

template <class Visit>
void TransformChangeList::Take(Visit&& visit) {
  // Visiting may move transforms again (and list them anew): those wait for
  // the next Take.
  taking_.swap(changed_);
  for (Transform* t : taking_) {
    t->listed_ = false;
    t->localToWorldMatrix();
  }
  for (Transform* t : taking_)
    if (t && t->changeList_ == this) visit(t->changeTag_);
  taking_.clear();
}

}  // namespace Engine
