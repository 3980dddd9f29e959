// What the event system knows about one finger while it touches the UI:
// where it is, where it began, and which objects it presses and drags.
#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Engine {

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0};
  Vec2 delta{0};
  Vec2 pressPosition{0};
  bool dragging = false;
  // Cleared once a drag took the finger over, so lifting it clicks nothing.
  bool eligibleForClick = false;
  // Set by OnInitializePotentialDrag handlers that want every movement.
  bool useDragThreshold = true;
  Ref<SceneObject> pointerEnter;  // top object under the finger
  Ref<SceneObject> pointerPress;  // object that took the press
  Ref<SceneObject> pointerDrag;   // object that takes drags
};

}  // namespace Engine
