/*
 * Wraps the engine's scene functions with events, error reports and a limit of one asynchronous
 * load and one asynchronous unload at a time. The current operations are stored and stay stored
 * after they finish, so progress and the loaded scene can still be read. The events are shared by
 * the whole class, and the completion callbacks capture no instance, so they work without this
 * component. A request that is refused raises no event.
 */
#include "Z_External/KorvaneFramework/core/SceneManager.h"

#include "engine/scene/TypeRegistration.h"

namespace Korvane {

ENGINE_REGISTER_TYPE(SceneManager, "SceneManager") {
  t.Base<Engine::Component>()
      .Field("dontDestroyOnLoad", &SceneManager::dontDestroyOnLoad)
      .Field("applySettings", &SceneManager::applySettings)
      .Field("asyncLoadSliceTime", &SceneManager::asyncLoadSliceTime)
      .Field("asyncUploadBufferSize", &SceneManager::asyncUploadBufferSize)
      .Field("asyncUploadBufferPersistent", &SceneManager::asyncUploadBufferPersistent);
}

// The upload settings belong to the engine as a whole; with applySettings off they are left as
// they are.
void SceneManager::SingletonAwake() {
  if (!applySettings) return;
  Engine::SceneManager::UploadSettings settings;
  settings.timeSliceMs = asyncLoadSliceTime;
  settings.bufferSizeMb = asyncUploadBufferSize;
  settings.persistentBuffer = asyncUploadBufferPersistent;
  Engine::SceneManager::SetUploadSettings(settings);
}

bool SceneManager::IsLoadingScene() const {
  // A finished operation remains stored, so a non-null pointer alone does not mean that a load is
  // running.
  return currentLoadingOperation && !currentLoadingOperation->isDone();
}

bool SceneManager::IsUnloadingScene() const {
  return currentUnloadingOperation && !currentUnloadingOperation->isDone();
}

// 0 before the first asynchronous load; afterwards the progress of the latest one, even when it
// has finished.
float SceneManager::CurrentLoadingPercentage() const {
  return currentLoadingOperation ? currentLoadingOperation->progress() : 0.0f;
}

bool SceneManager::IsSceneLoaded(const std::string& name, bool usePath) const {
  const Engine::Scene s = usePath ? Engine::SceneManager::GetSceneByPath(name)
                                  : Engine::SceneManager::GetSceneByName(name);
  return s.IsValid() && s.isLoaded();
}

// Compares handles rather than names, so two loaded copies of one scene are told apart.
bool SceneManager::IsSceneLoaded(Engine::Scene scene) const {
  for (const Engine::Scene& s : Engine::SceneManager::GetLoadedScenes())
    if (s == scene) return true;
  return false;
}

int SceneManager::GetSceneLoadedCount() const { return Engine::SceneManager::sceneCount(); }

std::vector<Engine::Scene> SceneManager::RetrieveAllLoadedScene() const {
  return Engine::SceneManager::GetLoadedScenes();
}

Engine::Scene SceneManager::RetrieveLoadedSceneByName(const std::string& name) const {
  return Engine::SceneManager::GetSceneByName(name);
}

Engine::Scene SceneManager::RetrieveLoadedSceneByPath(const std::string& path) const {
  return Engine::SceneManager::GetSceneByPath(path);
}

// Asks the build list, so the answer is true for a scene that is not loaded as well.
bool SceneManager::SceneExist(const std::string& name) const {
  const auto& list = Engine::SceneManager::BuildList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return true;
  return false;
}

std::vector<std::string> SceneManager::RetrieveAllBuildedScenesPath() const {
  std::vector<std::string> out;
  const int count = Engine::SceneManager::sceneCountInBuildSettings();
  // The position in the result is the scene's build index.
  for (int i = 0; i < count; ++i) out.push_back(Engine::SceneManager::GetScenePathByBuildIndex(i));
  return out;
}

void SceneManager::LoadSceneAsync(const std::string& sceneName, LoadSceneMode loadMode,
                                  bool enableSceneActivation) {
  // A second request is dropped, not queued; the caller has to ask again after OnSceneLoaded.
  if (IsLoadingScene()) {
    Log::LogMsg(Log::eError, "SceneManager",
                "Unable to load asynchronous scene, (already loading a scene)", sceneObject());
    return;
  }
  auto op = Engine::SceneManager::LoadSceneAsync(sceneName, loadMode);
  // Stored as asked; the engine activates every load once it is ready.
  op->allowSceneActivation = enableSceneActivation;
  // Stored before the completion callback is added, so listeners of OnSceneLoaded find this load
  // in CurrentLoadingOperation; IGameManager's restart relies on that.
  currentLoadingOperation = op;
  // OnSceneLoaded is raised after a failed load too, so a listener must check for itself that the
  // scene is there.
  op->AddCompleted([sceneName](Engine::AsyncOperation& done) {
    if (done.failed())
      Log::LogMsg(Log::eError, "SceneManager",
                  "Scene " + sceneName + " failed to load: " + done.error());
    OnSceneLoaded.Invoke();
  });
  OnSceneStartLoad.Invoke();
}

void SceneManager::LoadSceneAsync(Engine::Scene sceneToLoad, LoadSceneMode loadMode,
                                  bool enableSceneActivation) {
  LoadSceneAsync(sceneToLoad.name(), loadMode, enableSceneActivation);
}

void SceneManager::ActivateLoadingScene() {
  // Loads activate by themselves once ready, so there is never one to release.
  Log::LogMsg(Log::eError, "SceneManager", "Unable to activate scene, (no scene loading)",
              sceneObject());
}

// Leaves currentLoadingOperation untouched and does not check for a running asynchronous load;
// both events are raised within this call.
void SceneManager::LoadSceneSync(const std::string& sceneName, LoadSceneMode loadMode) {
  OnSceneStartLoad.Invoke();
  Engine::SceneManager::LoadScene(sceneName, loadMode);
  OnSceneLoaded.Invoke();
}

void SceneManager::LoadSceneSync(Engine::Scene scene, LoadSceneMode loadMode) {
  LoadSceneSync(scene.name(), loadMode);
}

void SceneManager::UnloadSceneAsync(const std::string& sceneName, std::function<void()> callback) {
  if (IsUnloadingScene()) {
    Log::LogMsg(Log::eError, "SceneManager",
                "Unable to unload asynchronous scene, (already unloading a scene)", sceneObject());
    return;
  }
  Engine::Scene scene = Engine::SceneManager::GetSceneByName(sceneName);
  // The argument is tried as a name first, then as a path.
  if (!scene.IsValid()) scene = Engine::SceneManager::GetSceneByPath(sceneName);
  // An unknown scene, or one for which the engine returns no operation, ends quietly: no event is
  // raised and `callback` is not called.
  if (!scene.IsValid()) return;
  auto op = Engine::SceneManager::UnloadSceneAsync(scene);
  if (!op) return;
  currentUnloadingOperation = op;
  op->AddCompleted([callback = std::move(callback)](Engine::AsyncOperation&) {
    // Listeners of the event run before the caller's own callback.
    OnSceneUnloaded.Invoke();
    if (callback) callback();
  });
  OnSceneStartUnload.Invoke();
}

void SceneManager::UnloadSceneAsync(Engine::Scene scene) { UnloadSceneAsync(scene.name()); }

void SceneManager::SetSceneActive(const std::string& sceneName, bool usePath) {
  const Engine::Scene scene = usePath ? Engine::SceneManager::GetSceneByPath(sceneName)
                                      : Engine::SceneManager::GetSceneByName(sceneName);
  // Success needs all three: a valid handle, a loaded scene and the engine's consent.
  if (scene.IsValid() && scene.isLoaded() && Engine::SceneManager::SetActiveScene(scene)) return;
  // A scene the build knows but that is not (yet) loaded is a caller's
  // mistake worth reporting; a name nobody knows is ignored.
  bool known = scene.IsValid();
  // Without a valid handle the build list decides: a listed scene that was never loaded gets the
  // error, a misspelt name passes silently.
  if (!known) {
    for (const auto& entry : Engine::SceneManager::BuildList())
      known = known || (usePath ? entry.path == sceneName : entry.name == sceneName);
  }
  if (!known) return;
  Log::LogMsg(
      Log::eError, "SceneManager",
      "Unable to set active " + (scene.IsValid() ? scene.name() : sceneName) + " (not loaded)",
      sceneObject());
}

// Works on the handle itself, so it can pick one of two loaded scenes that share a name; an
// invalid handle is ignored.
void SceneManager::SetSceneActive(Engine::Scene scene) {
  if (!scene.IsValid()) return;
  if (scene.isLoaded() && Engine::SceneManager::SetActiveScene(scene)) return;
  Log::LogMsg(Log::eError, "SceneManager", "Unable to set active " + scene.name() + " ",
              sceneObject());
}

}  // namespace Korvane
