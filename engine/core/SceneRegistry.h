// The loaded scenes by handle, which one is active and the one that keeps
// objects across scene loads. Only bookkeeping: destroying a scene's objects
// is the world's job, which then has the registry forget the scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/RootList.h"

namespace Engine {

struct SceneData {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool loaded = false;
  bool keepAcrossLoads = false;  // the scene that holds objects surviving scene changes
  RootList roots;
};

class SceneRegistry {
 public:
  SceneData& Create(const std::string& name, const std::string& path, int buildIndex);
  SceneData* Find(int handle);
  const std::vector<std::unique_ptr<SceneData>>& All() const { return scenes_; }
  int ActiveHandle() const { return active_; }
  void SetActiveHandle(int handle) { active_ = handle; }
  // Made on first use.
  SceneData& Keep();
  // Forgets the scene; when it was the active one, the first loaded scene
  // that is not the keep scene takes over (none: no active scene).
  void Erase(int handle);
  bool empty() const { return scenes_.empty(); }
  int LastHandle() const { return scenes_.back()->handle; }

 private:
  std::vector<std::unique_ptr<SceneData>> scenes_;
  int active_ = 0;
  int keep_ = 0;
  int nextHandle_ = 1;
};

}  // namespace Engine
