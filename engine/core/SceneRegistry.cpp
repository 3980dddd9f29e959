// The scene list's bookkeeping; see SceneRegistry.h.
#include "engine/core/SceneRegistry.h"

#include <algorithm>

namespace Engine {

SceneData& SceneRegistry::Create(const std::string& name, const std::string& path, int buildIndex) {
  auto data = std::make_unique<SceneData>();
  // Handles count up from 1 and are not reused, so 0 can stand for "no scene" in active_ and
  // keep_.
  data->handle = nextHandle_++;
  data->name = name;
  data->path = path;
  data->buildIndex = buildIndex;
  scenes_.push_back(std::move(data));
  // The reference stays good while scenes_ grows, because the vector moves only the unique_ptrs;
  // Erase of this handle ends it.
  return *scenes_.back();
}

SceneData* SceneRegistry::Find(int handle) {
  for (auto& s : scenes_)
    if (s->handle == handle) return s.get();
  return nullptr;
}

SceneData& SceneRegistry::Keep() {
  // Finds nothing while keep_ is 0 and also after the keep scene was erased; both lead to a new
  // one.
  if (SceneData* s = Find(keep_)) return *s;
  SceneData& s = Create("DontDestroyOnLoad", "", -1);
  s.loaded = true;
  s.keepAcrossLoads = true;
  keep_ = s.handle;
  return s;
}

void SceneRegistry::Erase(int handle) {
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                               [&](const auto& s) { return s->handle == handle; }),
                scenes_.end());
  if (active_ != handle) return;
  active_ = 0;
  for (auto& s : scenes_)
    if (s->loaded && !s->keepAcrossLoads) {
      active_ = s->handle;
      break;
    }
}

}  // namespace Engine
