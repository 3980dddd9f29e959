#include "engine/scene/Assets.h"

#include <filesystem>
#include <system_error>

#include "engine/core/ProductInfo.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

std::string ExecutablePath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

struct Roots {
  std::string assets;
  std::vector<std::string> resources;
};

// Looked up once, on first use, so every later read sees the same tree even
// if files appear or vanish while the program runs.
Roots FindRoots() {
  const ProductInfo& product = ProductInfo::Current();
  const std::string installed = Assets::InstalledDataDir(ExecutablePath());
  if (installed.empty()) return {product.sourceAssetsDir, product.sourceResourceDirs};
  Roots roots{installed + "/assets", {}};
  for (const std::string& dir : product.installedResourceDirs)
    roots.resources.push_back(installed + "/" + dir);
  return roots;
}

Roots& Found() {
  static Roots roots = FindRoots();
  return roots;
}

}  // namespace

std::string Assets::InstalledDataDir(const std::string& executablePath) {
  // Where `cmake --install` puts the data relative to the executables.
  const std::string& fromBin = ProductInfo::Current().installedDataDir;
  if (executablePath.empty() || fromBin.empty()) return {};
  std::error_code ec;
  const fs::path data = fs::path(executablePath).parent_path() / fromBin;
  // The build list is what every start reads first; a folder without it is
  // not a usable asset tree.
  if (!fs::is_regular_file(data / "assets" / "build.json", ec)) return {};
  const fs::path canonical = fs::weakly_canonical(data, ec);
  return ec ? data.lexically_normal().string() : canonical.string();
}

void Assets::SetRoot(const std::string& dir) { Found().assets = dir; }
const std::string& Assets::Root() { return Found().assets; }
void Assets::AddResourceRoot(const std::string& dir) { Found().resources.push_back(dir); }
const std::vector<std::string>& Assets::ResourceRoots() { return Found().resources; }

std::string Assets::Resolve(const std::string& assetPath) {
  if (!assetPath.empty() && assetPath[0] == '/') return assetPath;
  return Root() + "/" + assetPath;
}

std::optional<std::string> Assets::ReadText(const std::string& assetPath, std::string* error,
                                            FileKind kind) {
  return ReadWholeFile(Resolve(assetPath), kind, error);
}

}  // namespace Engine
