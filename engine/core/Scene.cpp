/*
 * Looks the handle up in the World again for each query, so a Scene holds no pointer that could go
 * stale. Without a world or a matching scene the answer is false, an empty string, -1 or no roots.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace Engine {

bool Scene::IsValid() const { return World::Exists() && World::Get().FindScene(handle) != nullptr; }
// False for a scene that is still loading, although IsValid is already true.
bool Scene::isLoaded() const {
  const SceneData* s = World::Exists() ? World::Get().FindScene(handle) : nullptr;
  return s && s->loaded;
}
std::string Scene::name() const {
  const SceneData* s = World::Exists() ? World::Get().FindScene(handle) : nullptr;
  return s ? s->name : std::string();
}
std::string Scene::path() const {
  const SceneData* s = World::Exists() ? World::Get().FindScene(handle) : nullptr;
  return s ? s->path : std::string();
}
int Scene::buildIndex() const {
  const SceneData* s = World::Exists() ? World::Get().FindScene(handle) : nullptr;
  return s ? s->buildIndex : -1;
}
int Scene::rootCount() const {
  const SceneData* s = World::Exists() ? World::Get().FindScene(handle) : nullptr;
  return s ? static_cast<int>(s->roots.size()) : 0;
}
// Returns a copy, so later changes to the scene's roots do not show in it.
std::vector<SceneObject*> Scene::GetRootGameObjects() const {
  const SceneData* s = World::Exists() ? World::Get().FindScene(handle) : nullptr;
  return s ? s->roots : std::vector<SceneObject*>{};
}

}  // namespace Engine
