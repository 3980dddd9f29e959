// The engine's scenes: the build list, synchronous and asynchronous loads
// (replacing all scenes or added to them), unloads, the active scene, and the
// scene that keeps objects across scene changes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace Engine {

class SceneObject;

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous load or unload. Completion is raised in a later
// frame than the one that started it, on the main thread.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  // Stored and honoured as "activate once ready": loads always activate.
  bool allowSceneActivation = true;
  int priority = 0;
  Scene scene() const { return Scene{sceneHandle_}; }
  // Called once on completion; added after completion it runs at once.
  void AddCompleted(std::function<void(AsyncOperation&)> callback);

 private:
  friend class SceneManager;
  friend struct SceneOps;
  void Complete();
  std::vector<std::function<void(AsyncOperation&)>> completed_;
  bool done_ = false;
  bool failed_ = false;
  float progress_ = 0;
  std::string error_;
  int sceneHandle_ = 0;
};

struct BuildEntry {
  std::string name;
  std::string path;  // asset path, "scenes/Main.json"
};

class SceneManager {
 public:
  // Build list from assets/build.json: {"scenes": [{"name":..,"path":..}, ...]}.
  static bool LoadBuildList(const std::string& assetPath = "build.json");
  static void SetBuildList(std::vector<BuildEntry> entries);
  static const std::vector<BuildEntry>& BuildList();
  static int sceneCountInBuildSettings();
  static std::string GetScenePathByBuildIndex(int index);
  static int GetBuildIndexByName(const std::string& nameOrPath);

  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& nameOrPath,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Loads at once (objects awake before it returns); false with errors on failure.
  static bool LoadScene(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& nameOrPath);

  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(const std::string& name);
  static Scene GetSceneByPath(const std::string& path);
  static Scene GetSceneByBuildIndex(int index);
  static Scene GetSceneAt(int index);
  // Loaded scenes, not counting the one that keeps objects across loads.
  static int sceneCount();
  static std::vector<Scene> GetLoadedScenes();
  static void DontDestroyOnLoad(SceneObject* object);
  static Scene KeptScene();
  // Creates an empty loaded scene, for code-built content and tests.
  static Scene CreateScene(const std::string& name);
  static void MoveGameObjectToScene(SceneObject* object, Scene scene);

  // Asset upload settings: kept and reported back, they have no effect here.
  struct UploadSettings {
    int timeSliceMs = 2;
    int bufferSizeMb = 16;
    bool persistentBuffer = false;
  };
  static void SetUploadSettings(const UploadSettings& settings);
  static UploadSettings GetUploadSettings();

  // Runtime hooks: completes finished operations (frame step 2), and drops all state.
  static void ProcessOperations();
  static bool HasPendingOperations();
  static void Reset();
};

}  // namespace Engine
