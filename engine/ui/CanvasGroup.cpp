/*
 * Combines the CanvasGroups on an object and its ancestors into one alpha, one interactable flag
 * and one hit-test flag. Nothing is cached: each query walks the parents afresh through ForGroups.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

ENGINE_REGISTER_TYPE(CanvasGroup, "CanvasGroup") {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Visits the enabled groups from `o` upwards until one ignores its parents.
template <class Fn>
void ForGroups(const SceneObject* o, Fn&& fn) {
  for (const Transform* t = o ? o->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->sceneObject()->GetComponents<CanvasGroup>()) {
      // A disabled group is passed over entirely, so its ignoreParentGroups does not stop the walk
      // either.
      if (!g->IsEnabled()) continue;
      fn(*g);
      // Only noted here, so the other groups on the same object still count before the walk ends.
      // Alphas 0.5 and 0.5 on child and parent give 0.25, or 0.5 when the child ignores its
      // parents.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::AlphaAt(const SceneObject* o) {
  float a = 1.0f;
  ForGroups(o, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::InteractableAt(const SceneObject* o) {
  bool ok = true;
  ForGroups(o, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject* o) {
  bool ok = true;
  ForGroups(o, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace Engine
