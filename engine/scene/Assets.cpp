#include "engine/scene/Assets.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Engine {
namespace {
std::string& RootDir() {
  static std::string root = BODYGUARD_ASSETS_DIR;
  return root;
}
std::vector<std::string>& ResourceDirs() {
  static std::vector<std::string> dirs = {BODYGUARD_FRAMEWORK_RESOURCES_DIR};
  return dirs;
}
}  // namespace

void Assets::SetRoot(const std::string& dir) { RootDir() = dir; }
const std::string& Assets::Root() { return RootDir(); }
void Assets::AddResourceRoot(const std::string& dir) { ResourceDirs().push_back(dir); }
const std::vector<std::string>& Assets::ResourceRoots() { return ResourceDirs(); }

std::string Assets::Resolve(const std::string& assetPath) {
  if (!assetPath.empty() && assetPath[0] == '/') return assetPath;
  return RootDir() + "/" + assetPath;
}

std::optional<std::string> Assets::ReadText(const std::string& assetPath, std::string* error) {
  const std::string path = Resolve(assetPath);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace Engine
