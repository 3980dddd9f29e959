/*
 * Turns scene requests into changes to the World, using SceneFile for parsing and building. An
 * asynchronous request becomes an entry in one shared queue, with the file read on a worker
 * thread; ProcessOperations later takes entries from the front, applies them and completes their
 * AsyncOperation. LoadScene skips the queue and goes straight to Instate, the step both kinds of
 * load share. The build list maps names and indices to paths, and the lookups at the end leave out
 * the scene that is kept across loads. The queue has no lock, so everything except the worker's
 * parse belongs on the main thread.
 */
#include "engine/scene/SceneManager.h"

#include <deque>
#include <filesystem>
#include <future>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Serialize.h"

namespace Engine {

void AsyncOperation::AddCompleted(std::function<void(AsyncOperation&)> callback) {
  if (!callback) return;
  if (done_)
    callback(*this);
  else
    completed_.push_back(std::move(callback));
}

// Sets done_ before running the callbacks, so one that calls AddCompleted on this operation has
// its new callback run at once. The list is moved to a local first, so nothing can change it
// during the loop.
void AsyncOperation::Complete() {
  done_ = true;
  progress_ = 1;
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& cb : callbacks) cb(*this);
}

// AsyncOperation names this struct as a friend, so the static helpers are how the rest of the file
// reaches its private state.
struct SceneOps {
  struct Pending {
    bool load = true;
    std::shared_ptr<AsyncOperation> op;
    BuildEntry entry;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    // Valid only for a load whose entry was resolved. Unloads and requests that failed at once
    // leave it empty, and calling get() or wait() on it then is not allowed.
    std::shared_future<SceneFile::Parsed> parsed;
    int unloadHandle = 0;
    std::int64_t startFrame = 0;
  };
  std::deque<Pending> queue;
  std::vector<BuildEntry> buildList;
  SceneManager::UploadSettings upload;

  static void SetProgress(AsyncOperation& op, float p) { op.progress_ = p; }
  static void Fail(AsyncOperation& op, const std::string& error) {
    op.failed_ = true;
    op.error_ = error;
  }
  static void SetScene(AsyncOperation& op, int handle) { op.sceneHandle_ = handle; }
  static void Complete(AsyncOperation& op) { op.Complete(); }
};

namespace {
SceneOps& Ops() {
  static SceneOps ops;
  return ops;
}

// Finds the build entry for a name or path; paths outside the list still load.
bool ResolveEntry(const std::string& nameOrPath, BuildEntry& entry, int& buildIndex) {
  const auto& list = Ops().buildList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == nameOrPath || list[i].path == nameOrPath) {
      entry = list[i];
      buildIndex = static_cast<int>(i);
      return true;
    }
  // A name missing from the list is accepted only if it has a slash or ends in .json:
  // "scenes/Extra.json" gives the name "Extra" and index -1, while a bare "Extra" is refused.
  const bool looksLikePath =
      nameOrPath.find('/') != std::string::npos || nameOrPath.ends_with(".json");
  if (!looksLikePath) return false;
  entry.path = nameOrPath;
  entry.name = std::filesystem::path(nameOrPath).stem().string();
  buildIndex = -1;
  return true;
}

// Creates the scene and its objects; false (nothing created) on errors.
int Instate(const SceneFile::Parsed& parsed, const BuildEntry& entry, int buildIndex,
            LoadSceneMode mode, std::string& error) {
  World& world = World::Get();
  // Building comes before any scene is removed, so a file with errors leaves the current scenes as
  // they were. The result 0 stands for failure, and callers test for it.
  SceneFile::BuildResult built = SceneFile::BuildScene(parsed);
  if (!built.ok) {
    for (const std::string& e : built.errors) Debug::LogError(e);
    error = built.errors.empty() ? "scene failed to load" : built.errors.front();
    return 0;
  }
  if (mode == LoadSceneMode::Single) {
    // Handles are gathered first so that no scene is removed while the list is being iterated.
    std::vector<int> old;
    for (auto& s : world.Scenes())
      if (!s->keepAcrossLoads) old.push_back(s->handle);
    for (int h : old) world.RemoveScene(h);
  }
  SceneData& scene = world.CreateScene(entry.name, entry.path, buildIndex);
  scene.loaded = true;
  const int handle = scene.handle;
  // An additive load takes over as active scene only when the current active handle no longer
  // finds a scene.
  if (mode == LoadSceneMode::Single || !world.FindScene(world.ActiveSceneHandle()))
    world.SetActiveSceneHandle(handle);
  // Every root is in place before anything wakes, so Awake sees the whole scene.
  world.AttachHierarchies(built.roots, handle);
  return handle;
}
}  // namespace

bool SceneManager::LoadBuildList(const std::string& assetPath) {
  const SceneFile::Parsed parsed = SceneFile::ReadAndParse(assetPath, FileKind::BuildList);
  if (!parsed.ok()) {
    Debug::LogError(parsed.error);
    return false;
  }
  // Entries collect here and replace the real list only after every one has passed, so a malformed
  // file leaves the previous list in use.
  std::vector<BuildEntry> entries;
  const Json& j = SceneFile::DocumentJson(parsed);
  // The contains test must come first, because operator[] on a const Json object requires that the
  // key exists.
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    Debug::LogError(assetPath + ": the build list is {\"scenes\": [{\"name\": .., \"path\": ..}]}");
    return false;
  }
  for (const Json& s : j["scenes"]) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("path") ||
        !s["path"].is_string()) {
      Debug::LogError(assetPath + ": each build entry needs a \"name\" and a \"path\"");
      return false;
    }
    entries.push_back({s["name"].get<std::string>(), s["path"].get<std::string>()});
  }
  Ops().buildList = std::move(entries);
  return true;
}

void SceneManager::SetBuildList(std::vector<BuildEntry> entries) {
  Ops().buildList = std::move(entries);
}
const std::vector<BuildEntry>& SceneManager::BuildList() { return Ops().buildList; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Ops().buildList.size()); }

std::string SceneManager::GetScenePathByBuildIndex(int index) {
  const auto& list = Ops().buildList;
  if (index < 0 || index >= static_cast<int>(list.size())) return {};
  return list[static_cast<std::size_t>(index)].path;
}

// With duplicates the first match wins, in the same order ResolveEntry uses.
int SceneManager::GetBuildIndexByName(const std::string& nameOrPath) {
  const auto& list = Ops().buildList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == nameOrPath || list[i].path == nameOrPath) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath,
                                                             LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  SceneOps::Pending p;
  p.op = op;
  p.mode = mode;
  p.startFrame = World::Get().RequestFrame();
  if (!ResolveEntry(nameOrPath, p.entry, p.buildIndex)) {
    const std::string error = "Scene '" + nameOrPath + "' is not in the build list";
    Debug::LogError(error);
    SceneOps::Fail(*op, error);
    // Still completes in a later frame, like any other operation.
    p.entry.name = nameOrPath;
  } else {
    // The worker gets its own copy of the path, since p is moved into the queue while the read may
    // still be running.
    const std::string path = p.entry.path;
    p.parsed =
        std::async(std::launch::async, [path] { return SceneFile::ReadAndParse(path); }).share();
  }
  Ops().queue.push_back(std::move(p));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  const std::string path = GetScenePathByBuildIndex(buildIndex);
  if (path.empty()) {
    Debug::LogError("No scene at build index " + std::to_string(buildIndex));
    auto op = std::make_shared<AsyncOperation>();
    // Marking the operation failed makes ProcessOperations skip the load, which matters because
    // this entry has no future to read.
    SceneOps::Fail(*op, "no scene at build index " + std::to_string(buildIndex));
    SceneOps::Pending p;
    p.op = op;
    p.startFrame = World::Get().RequestFrame();
    Ops().queue.push_back(std::move(p));
    return op;
  }
  return LoadSceneAsync(path, mode);
}

// Reads and parses on the calling thread and takes effect ahead of any queued operations. Instate
// has already logged build errors, so the error text is dropped here.
bool SceneManager::LoadScene(const std::string& nameOrPath, LoadSceneMode mode) {
  BuildEntry entry;
  int index = -1;
  if (!ResolveEntry(nameOrPath, entry, index)) {
    Debug::LogError("Scene '" + nameOrPath + "' is not in the build list");
    return false;
  }
  std::string error;
  return Instate(SceneFile::ReadAndParse(entry.path), entry, index, mode, error) != 0;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  SceneData* data = World::Get().FindScene(scene.handle);
  if (!data || !data->loaded || data->keepAcrossLoads) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  // Set at request time, so scene() names the scene being unloaded even before completion.
  SceneOps::SetScene(*op, scene.handle);
  SceneOps::Pending p;
  p.load = false;
  p.op = op;
  p.unloadHandle = scene.handle;
  p.startFrame = World::Get().RequestFrame();
  Ops().queue.push_back(std::move(p));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& nameOrPath) {
  Scene s = GetSceneByName(nameOrPath);
  if (!s.IsValid()) s = GetSceneByPath(nameOrPath);
  return s.IsValid() ? UnloadSceneAsync(s) : nullptr;
}

// The comparison is strict: an operation stamped with frame 10 is first eligible when frameCount
// is 11. One that is not yet due also holds back those behind it.
void SceneManager::ProcessOperations() {
  auto& queue = Ops().queue;
  // In order, and never in the frame that started them, so that the frame
  // of completion depends only on the frame of the request.
  while (!queue.empty() && queue.front().startFrame < Time::frameCount) {
    // Taken out of the queue before it runs, so callbacks can queue further operations without
    // disturbing this one; p keeps the operation alive until the end of the pass.
    SceneOps::Pending p = std::move(queue.front());
    queue.pop_front();
    AsyncOperation& op = *p.op;
    if (p.load && !op.failed()) {
      // Blocks until the worker has finished, so a slow read lengthens this frame rather than
      // moving completion to a later one.
      const SceneFile::Parsed parsed = p.parsed.get();
      SceneOps::SetProgress(op, 0.9f);
      std::string error;
      const int handle = Instate(parsed, p.entry, p.buildIndex, p.mode, error);
      if (handle)
        SceneOps::SetScene(op, handle);
      else
        SceneOps::Fail(op, error);
    } else if (!p.load) {
      // The scene may already be gone, for instance through a Single load queued earlier; the
      // operation then completes without removing anything.
      if (World::Get().FindScene(p.unloadHandle)) World::Get().RemoveScene(p.unloadHandle);
    }
    // Failed operations complete too, with isDone() true and progress 1, so callers need failed()
    // to tell the outcomes apart.
    SceneOps::Complete(op);
  }
}

bool SceneManager::HasPendingOperations() { return !Ops().queue.empty(); }

// Waits for running parses before dropping their entries. Dropped operations are not completed, so
// their callbacks do not run.
void SceneManager::Reset() {
  for (auto& p : Ops().queue)
    if (p.parsed.valid()) p.parsed.wait();
  Ops().queue.clear();
  Ops().upload = {};
}

Scene SceneManager::GetActiveScene() { return Scene{World::Get().ActiveSceneHandle()}; }

bool SceneManager::SetActiveScene(Scene scene) {
  SceneData* data = World::Get().FindScene(scene.handle);
  if (!data || !data->loaded || data->keepAcrossLoads) return false;
  World::Get().SetActiveSceneHandle(scene.handle);
  return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : World::Get().Scenes())
    if (s->loaded && !s->keepAcrossLoads && s->name == name) return Scene{s->handle};
  return {};
}

Scene SceneManager::GetSceneByPath(const std::string& path) {
  for (auto& s : World::Get().Scenes())
    if (s->loaded && !s->keepAcrossLoads && s->path == path) return Scene{s->handle};
  return {};
}

// Scenes from outside the build list carry index -1, so the test for index >= 0 keeps a search for
// -1 from matching them.
Scene SceneManager::GetSceneByBuildIndex(int index) {
  for (auto& s : World::Get().Scenes())
    if (s->loaded && !s->keepAcrossLoads && s->buildIndex == index && index >= 0)
      return Scene{s->handle};
  return {};
}

Scene SceneManager::GetSceneAt(int index) {
  int i = 0;
  for (auto& s : World::Get().Scenes()) {
    if (!s->loaded || s->keepAcrossLoads) continue;
    // The counter advances only for scenes that pass the filter: if the kept scene comes first,
    // index 0 is the second entry. A negative or too large index falls through to the empty Scene.
    if (i++ == index) return Scene{s->handle};
  }
  return {};
}

int SceneManager::sceneCount() {
  int n = 0;
  for (auto& s : World::Get().Scenes()) n += s->loaded && !s->keepAcrossLoads;
  return n;
}

std::vector<Scene> SceneManager::GetLoadedScenes() {
  std::vector<Scene> out;
  for (auto& s : World::Get().Scenes())
    if (s->loaded && !s->keepAcrossLoads) out.push_back(Scene{s->handle});
  return out;
}

void SceneManager::DontDestroyOnLoad(SceneObject* object) {
  if (!object || !object->IsAlive()) return;
  if (object->transform()->parent()) {
    Debug::LogWarning(
        "Only root objects survive scene changes; '" + object->name + "' is not a root", object);
    return;
  }
  World& world = World::Get();
  // Single loads spare the scene marked keepAcrossLoads, which is how the object outlives them.
  world.MoveToScene(object, world.KeepScene().handle);
}

Scene SceneManager::KeptScene() { return Scene{World::Get().KeepScene().handle}; }

Scene SceneManager::CreateScene(const std::string& name) {
  World& world = World::Get();
  SceneData& s = world.CreateScene(name, "", -1);
  s.loaded = true;
  if (!world.FindScene(world.ActiveSceneHandle())) world.SetActiveSceneHandle(s.handle);
  return Scene{s.handle};
}

void SceneManager::MoveGameObjectToScene(SceneObject* object, Scene scene) {
  if (!object || !World::Get().FindScene(scene.handle)) return;
  World::Get().MoveToScene(object, scene.handle);
}

void SceneManager::SetUploadSettings(const UploadSettings& settings) { Ops().upload = settings; }
SceneManager::UploadSettings SceneManager::GetUploadSettings() { return Ops().upload; }

}  // namespace Engine
