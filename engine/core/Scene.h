// A handle to a loaded (or loading) scene. Handles of unloaded scenes read
// as invalid.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class SceneObject;

struct Scene {
  int handle = 0;

  bool IsValid() const;
  bool isLoaded() const;
  std::string name() const;
  std::string path() const;
  int buildIndex() const;
  int rootCount() const;
  std::vector<SceneObject*> GetRootGameObjects() const;
  friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

}  // namespace Engine
