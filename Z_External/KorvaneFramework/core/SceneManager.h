// The framework's single point for loading, unloading and activating scenes:
// one asynchronous load and one asynchronous unload at a time, announced
// through four static events that any thread may subscribe to.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "Z_External/KorvaneFramework/core/SingletonBehavior.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"

namespace Korvane {

class SceneManager : public Utils::SingletonBehavior<SceneManager> {
 public:
  using SceneEvent = Callback<>;
  using LoadSceneMode = Engine::LoadSceneMode;

  // Raised on the main thread; subscribing is safe from any thread and
  // does not need the manager to exist.
  static inline CallbackList<> OnSceneStartLoad;
  static inline CallbackList<> OnSceneLoaded;
  static inline CallbackList<> OnSceneStartUnload;
  static inline CallbackList<> OnSceneUnloaded;

  bool applySettings = true;
  int asyncLoadSliceTime = 2;      // milliseconds per frame
  int asyncUploadBufferSize = 16;  // megabytes
  bool asyncUploadBufferPersistent = false;

  // Queries.
  bool IsLoadingScene() const;
  bool IsUnloadingScene() const;
  float CurrentLoadingPercentage() const;
  bool IsSceneLoaded(const std::string& name, bool usePath = false) const;
  bool IsSceneLoaded(Engine::Scene scene) const;
  int GetSceneLoadedCount() const;
  std::vector<Engine::Scene> RetrieveAllLoadedScene() const;
  Engine::Scene RetrieveLoadedSceneByName(const std::string& name) const;
  Engine::Scene RetrieveLoadedSceneByPath(const std::string& path) const;
  bool SceneExist(const std::string& name) const;
  std::vector<std::string> RetrieveAllBuildedScenesPath() const;
  const std::shared_ptr<Engine::AsyncOperation>& CurrentLoadingOperation() const {
    return currentLoadingOperation;
  }
  const std::shared_ptr<Engine::AsyncOperation>& CurrentUnloadingOperation() const {
    return currentUnloadingOperation;
  }

  // Commands.
  void LoadSceneAsync(const std::string& sceneName, LoadSceneMode loadMode,
                      bool enableSceneActivation);
  void LoadSceneAsync(Engine::Scene sceneToLoad, LoadSceneMode loadMode,
                      bool enableSceneActivation);
  void ActivateLoadingScene();
  void LoadSceneSync(const std::string& sceneName, LoadSceneMode loadMode);
  void LoadSceneSync(Engine::Scene scene, LoadSceneMode loadMode);
  // `callback` runs after the OnSceneUnloaded subscribers.
  void UnloadSceneAsync(const std::string& sceneName, std::function<void()> callback = nullptr);
  void UnloadSceneAsync(Engine::Scene scene);
  void SetSceneActive(const std::string& sceneName, bool usePath = false);
  void SetSceneActive(Engine::Scene scene);

 protected:
  void SingletonAwake() override;

 private:
  std::shared_ptr<Engine::AsyncOperation> currentLoadingOperation;
  std::shared_ptr<Engine::AsyncOperation> currentUnloadingOperation;
};

}  // namespace Korvane
