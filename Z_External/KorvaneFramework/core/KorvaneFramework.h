// The framework's identity (version, where its assets live) and loading of
// its own resources.
#pragma once

#include <string>

#include "engine/scene/Resources.h"

namespace Korvane {

class KorvaneFramework {
 public:
  KorvaneFramework() = delete;

  static constexpr int majorVersion = 0;
  static constexpr int minorVersion = 7;
  static constexpr int commitNumber = 3195;
  static inline const std::string fullversion = std::to_string(majorVersion) + "." +
                                                std::to_string(minorVersion) + "." +
                                                std::to_string(commitNumber);
  static inline const std::string frameworkAssetsPath = "Z_External/KorvaneFramework";
  static inline const std::string frameworkPath = "Assets/" + frameworkAssetsPath;
  static inline const std::string resourcesPath = frameworkPath + "/Resources";

  // The resource at resourcesPath + "/" + folder (when not empty) + "/" + name.
  template <class T>
  static T* LoadFrameworkAsset(const std::string& resourceName, const std::string& resourceFolder) {
    return dynamic_cast<T*>(Engine::Resources::Load(ResourcePath(resourceName, resourceFolder)));
  }
  // Authoring only; nothing happens at run time.
  static void CreateFrameworkAsset(const Engine::Object* /*asset*/,
                                   const std::string& /*resourceFolder*/) {}

  // The path below the framework's resource folder, which the engine
  // searches as one of its resource roots.
  static std::string ResourcePath(const std::string& resourceName,
                                  const std::string& resourceFolder) {
    return resourceFolder.empty() ? resourceName : resourceFolder + "/" + resourceName;
  }
};

}  // namespace Korvane
