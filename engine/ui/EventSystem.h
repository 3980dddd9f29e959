// Routes fingers to the UI: ray casts screen points against every canvas,
// presses, clicks and drags widgets, and keeps the selected object. The
// scene needs one for widgets to react; the last one enabled is current.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class EventSystem : public Component {
 public:
  // Movement in pixels before a press turns into a drag.
  int pixelDragThreshold = 10;

  static EventSystem* current();

  // Every hit-test graphic under the point on an enabled canvas, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPosition) const;
  // Whether the finger (or, for -1, the mouse) is over a UI graphic now.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  SceneObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(SceneObject* selected) { selected_ = selected; }

  // Feeds this frame's touches to the widgets; the UI system calls it at the
  // start of each frame, so presses and clicks land before any Update.
  void ProcessTouches();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Pointer {
    PointerEventData data;
    std::vector<Ref<SceneObject>> hovered;  // the object under the finger and its parents
  };
  void Press(Pointer& p, SceneObject* hit);
  void Move(Pointer& p, SceneObject* hit);
  void Release(Pointer& p, SceneObject* hit, bool canceled);
  void UpdateHover(Pointer& p, SceneObject* hit);
  void ReleaseAll();

  std::map<int, Pointer> pointers_;
  Pointer mouseHover_;
  Ref<SceneObject> selected_;
  bool processing_ = false;
};

}  // namespace Engine
