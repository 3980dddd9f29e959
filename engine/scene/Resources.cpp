/*
 * Turns a resource path into a live object. Load asks the path cache first, then checks the path,
 * finds the file and parses it; a top-level "type" makes it a data asset filled through the type
 * registry, and anything else goes to SceneFile as a template. Only successes are cached, so a
 * path that failed is tried again on the next call.
 */
#include "engine/scene/Resources.h"

#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Serialize.h"

namespace Engine {
namespace {
// `assets` owns the data assets. `byPath` holds bare pointers to them and to template roots, which
// are not owned here.
struct Cache {
  std::map<std::string, std::unique_ptr<Object>> assets;
  std::map<std::string, Object*> byPath;
};
Cache& GetCache() {
  static Cache cache;
  return cache;
}

std::string FindFile(const std::string& path) {
  std::vector<std::string> roots{Assets::Root() + "/Resources"};
  for (const auto& r : Assets::ResourceRoots()) roots.push_back(r);
  // An earlier folder wins, and within a folder ".json" is tried before the bare name: "Debug/Log"
  // looks for Debug/Log.json, then Debug/Log, then moves to the next folder.
  for (const auto& root : roots)
    for (const char* ext : {".json", ""}) {
      const std::string candidate = root + "/" + path + ext;
      std::error_code ec;
      // Anything but a folder is taken, so a FIFO or device put here is
      // refused by the read with its name rather than passed over in silence.
      const auto status = std::filesystem::status(candidate, ec);
      if (!ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return candidate;
    }
  return {};
}
}  // namespace

bool Resources::Exists(const std::string& path) {
  if (path.find("..") != std::string::npos) return false;
  return !FindFile(path).empty();
}

Object* Resources::Load(const std::string& path) {
  Cache& cache = GetCache();
  // An entry whose object has been destroyed is passed over, and a successful load below replaces
  // it.
  if (auto it = cache.byPath.find(path); it != cache.byPath.end() && it->second->IsAlive())
    return it->second;
  // Resource paths come from files; they stay inside the resource folders.
  if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) {
    Debug::LogError("Resource path '" + path + "' must be relative and stay inside the resources");
    return nullptr;
  }
  const std::string file = FindFile(path);
  if (file.empty()) return nullptr;
  const SceneFile::Parsed parsed = SceneFile::ReadAndParse(file, FileKind::DataAsset);
  if (!parsed.ok()) {
    Debug::LogError(parsed.error);
    return nullptr;
  }
  const Json& j = SceneFile::DocumentJson(parsed);
  if (j.is_object() && j.contains("type")) {
    if (!j["type"].is_string()) {
      Debug::LogError(file + ": \"type\" must be a type name");
      return nullptr;
    }
    const std::string type = j["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info || !info->isDataAsset || !info->create) {
      Debug::LogError(file + ": unknown data asset type '" + type + "'");
      return nullptr;
    }
    std::unique_ptr<Object> made = info->create();
    auto* asset = static_cast<DataAsset*>(made.get());
    asset->name = std::filesystem::path(path).filename().string();
    ReadContext ctx;
    ctx.file = file;
    ctx.where = type;
    // ReadStruct gets a copy without the keys that are not settings.
    Json settings = j;
    settings.erase("type");
    settings.erase("comment");
    ReadStruct(settings, asset, *info, ctx);
    // Nothing here resolves pending references, so one left in the list would stay unset.
    if (!ctx.pending.empty()) ctx.Error("data assets cannot hold references");
    if (!ctx.errors.empty()) {
      for (const auto& e : ctx.errors) Debug::LogError(e);
      return nullptr;
    }
    Object* raw = made.get();
    cache.assets[path] = std::move(made);
    cache.byPath[path] = raw;
    return raw;
  }
  std::vector<std::string> errors;
  SceneObject* root = SceneFile::LoadTemplate(file, errors);
  for (const auto& e : errors) Debug::LogError(e);
  if (root) cache.byPath[path] = root;
  return root;
}

void Resources::ClearCache() {
  // The bare pointers go before the assets they point to.
  GetCache().byPath.clear();
  GetCache().assets.clear();
}

}  // namespace Engine
