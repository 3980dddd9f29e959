// Fades and gates a UI subtree as a whole: its alpha multiplies every graphic
// below, and it can make the widgets below non-interactive or invisible to
// hit tests. Nested groups combine unless one ignores its parents.
#pragma once

#include "engine/core/Component.h"

namespace Engine {

class SceneObject;

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the enabled groups at and above `o` allow, combined.
  static float AlphaAt(const SceneObject* o);
  static bool InteractableAt(const SceneObject* o);
  static bool BlocksRaycastsAt(const SceneObject* o);
};

}  // namespace Engine
