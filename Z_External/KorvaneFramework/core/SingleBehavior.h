// Base of components the scene should hold only once, without global access:
// a copy created while another of its type exists removes itself.
#pragma once

#include <vector>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/core/TypeNames.h"
#include "engine/core/Component.h"
#include "engine/core/Find.h"

namespace Korvane::Utils {

template <class T>
class SingleBehavior : public Engine::Component {
 public:
  void Awake() final { Check(); }

  // Set on a copy that found others and is about to be removed.
  bool IsRemovalScheduled() const { return removalScheduled_; }

 protected:
  virtual void SingleAwake() {}

 private:
  void Check() {
    // Copies already on their way out do not count, so that of several
    // created together one survives instead of none.
    std::size_t count = 0;
    for (T* t : Engine::FindObjectsOfType<T>(false))
      if (!static_cast<SingleBehavior<T>*>(t)->removalScheduled_) ++count;
    if (count != 1) {
      if (count == 0)
        Log::LogMsg(Log::eError, "SingleBehavior",
                    "Something went wrong with " + FullTypeName<T>() +
                        ", Unable to find it in the scene.\nSelected instance: " + objectName(),
                    sceneObject());
      Log::LogMsg(Log::eWarning, "SingleBehavior",
                  "Multiple component of " + FullTypeName<T>() +
                      " are added to the scene.\nSelected instance: " + objectName(),
                  sceneObject());
      removalScheduled_ = true;
      Engine::Destroy(this);
    }
    if (sceneObject() && sceneObject()->IsAlive()) SingleAwake();
  }

  bool removalScheduled_ = false;
};

}  // namespace Korvane::Utils
