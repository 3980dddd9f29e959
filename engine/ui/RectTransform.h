// The transform of a UI element: a rectangle placed relative to its parent's
// rectangle by anchors, a pivot, an anchored position and a size delta.
// Under a screen-space canvas world units are screen pixels (origin bottom
// left), so world corners are screen positions.
#pragma once

#include <array>
#include <string>

#include "engine/core/MathTypes.h"
#include "engine/core/Transform.h"

namespace Engine {

class Canvas;
class SceneObject;

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  // Settings. Anchors and pivot are normalised in the parent's rectangle and
  // in this one; the anchored position is the pivot's offset from the anchor
  // reference point; the size delta is the size minus the anchors' span.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // A new active object carrying a RectTransform, under `parent` (kept local
  // values) or as a root of the active scene.
  static SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);

  // The rectangle in local space (relative to the pivot).
  Rect rect() const;
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 value);
  void SetOffsetMax(Vec2 value);
  // Offsets that take effect at the next read, once every other setting
  // (the pivot above all) is in; scene files set them this way.
  void DeferOffsetMin(Vec2 value);
  void DeferOffsetMax(Vec2 value);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(std::array<Vec3, 4>& corners) const;
  void GetWorldCorners(std::array<Vec3, 4>& corners) const;
  // Axis-aligned screen rectangle in pixels (origin bottom left).
  Rect screenRect() const;
  // Whether a screen point lies inside the rectangle (rotation and scale included).
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  // A screen point in this rectangle's local space (infinite when the
  // element is scaled to nothing).
  Vec2 ScreenPointToLocal(Vec2 screenPoint) const;
  Vec2 WorldToLocal2D(Vec3 world) const;

  // The nearest canvas at or above this element; null when not under one.
  Canvas* canvas() const;

  // Writes the local position implied by the anchors into the transform, for
  // this element and everything above it, so world values read right now.
  void UpdateLayoutChain() const;
  // Same, for this element's whole subtree below an up-to-date parent.
  void UpdateLayoutTree() const;

 private:
  friend class Canvas;
  Rect ParentRect() const;
  Vec2 AnchorReference(const Rect& parentRect) const;
  void SyncLocalPosition() const;
  // Offsets read from a file wait until the other settings (the pivot) are in.
  void ApplyPendingOffsets() const;

  // What the last layout wrote, to tell a moved transform (which then
  // decides the anchored position) from a moved anchor.
  mutable Vec2 lastLocal_{0};
  mutable Vec2 lastAnchored_{0};
  mutable bool laidOut_ = false;
  mutable bool hasPendingMin_ = false, hasPendingMax_ = false;
  mutable Vec2 pendingMin_{0}, pendingMax_{0};
};

}  // namespace Engine
