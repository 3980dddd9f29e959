// Base of components of which one live instance exists per type, reached by
// everybody through Instance(); copies that arrive later remove themselves.
#pragma once

#include <string>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/core/TypeNames.h"
#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"

namespace Korvane::Utils {

template <class T>
class SingletonBehavior : public Engine::Component {
 public:
  // Keep the instance's scene object alive when another scene replaces the current one.
  bool dontDestroyOnLoad = true;

  // The chosen instance; none (with a warning) when there is none.
  static T* Instance() {
    if (!IsValid()) {
      Log::LogMsg(Log::eWarning, "SingletonBehavior",
                  "Trying to access a non instanciated singleton <" + ShortTypeName<T>() + ">");
      return nullptr;
    }
    return instance_.Get();
  }
  static bool IsValid() { return instance_.Get() != nullptr; }

  bool DontDestroyObjectOnLoad() const { return dontDestroyOnLoad; }
  void SetDontDestroyObjectOnLoad(bool value) {
    if (value == dontDestroyOnLoad) return;
    if (!value) {
      Log::LogMsg(Log::eError, "SingletonBehavior", "Unable to undo dont destroy on load",
                  sceneObject());
      return;
    }
    Engine::SceneManager::DontDestroyOnLoad(sceneObject());
    dontDestroyOnLoad = true;
  }

  // Choosing the instance happens here; derived types use SingletonAwake.
  void Awake() final { SelectInstance(); }

 protected:
  virtual void SingletonAwake() {}
  virtual void SingletonDestroy() {}

  // Gives the slot up, runs SingletonDestroy, then destroys this component.
  void DestroySingleton() {
    if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
    SingletonDestroy();
    Engine::Destroy(this);
  }

  bool IsChosenInstance() const {
    return instance_.Get() == static_cast<const T*>(this) && IsAlive();
  }

 private:
  bool SelectInstance() {
    T* self = static_cast<T*>(this);
    if (IsValid()) {
      Log::LogMsg(Log::eWarning, "SingletonBehavior",
                  "Trying to create multiple instance of <" + ShortTypeName<T>() +
                      ">\nLinked game object : [" + objectName() + "]",
                  sceneObject());
      // At once, so that the copy never runs OnEnable, Start or Update
      // (a second game manager would start the game again).
      Engine::DestroyImmediate(this);
      return false;
    }
    const std::vector<T*> found = Engine::FindObjectsOfType<T>(false);
    if (found.size() == 1) {
      instance_ = found.front();
    } else {
      if (found.empty())
        Log::LogMsg(Log::eError, "SingletonBehavior",
                    "Something went wrong with " + FullTypeName<T>() +
                        ", Unable to find it in the scene.\nSelected instance: " + objectName(),
                    sceneObject());
      Log::LogMsg(Log::eWarning, "SingletonBehavior",
                  "Multiple component of " + FullTypeName<T>() +
                      " are added to the scene.\nSelected instance: " + objectName(),
                  sceneObject());
      for (T* t : found)
        if (t == self) instance_ = self;
    }
    if (dontDestroyOnLoad) Engine::SceneManager::DontDestroyOnLoad(sceneObject());
    if (instance_.Get() == self) SingletonAwake();
    return true;
  }

  static inline Engine::Ref<T> instance_;
};

}  // namespace Korvane::Utils
