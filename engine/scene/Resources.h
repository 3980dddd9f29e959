// Resources by path: "Debug/DebugLogData" is assets/Resources/Debug/DebugLogData.json
// (or the same path under another resource folder). Data assets name their
// type in the file: {"type": "DebugLogData", ...settings}. Templates load as
// scene objects. Loaded resources are cached for the life of the runtime.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/scene/DataAsset.h"

namespace Engine {

class SceneObject;

class Resources {
 public:
  // A data asset, or a template's root object; null (no error) when no file exists.
  static Object* Load(const std::string& path);
  template <class T>
  static T* Load(const std::string& path) {
    return dynamic_cast<T*>(Load(path));
  }
  static bool Exists(const std::string& path);
  static void ClearCache();
};

}  // namespace Engine
