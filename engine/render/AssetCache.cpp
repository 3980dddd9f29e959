/*
 * Looks assets up in process-wide maps keyed by path or text and builds them on a miss. The maps
 * for loaded assets hold strong references, so an asset found there stays alive and later requests
 * share it. A second map leads from an asset's address back to its path. Assets made at run time
 * sit in a separate registry of weak references, reached by instance id.
 */
#include "engine/render/AssetCache.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Assets.h"

namespace Engine {
namespace {
std::unordered_map<std::string, std::shared_ptr<Texture2D>> gTextures;
std::unordered_map<std::string, std::shared_ptr<Material>> gMaterials;
// Keyed by the whole text, so two descriptions that differ by one space make two materials.
std::unordered_map<std::string, std::shared_ptr<Material>> gInline;
std::unordered_map<std::string, std::shared_ptr<Mesh>> gMeshes;
std::unordered_map<std::string, std::shared_ptr<Sprite>> gSprites;
std::unordered_map<const Object*, std::string> gPaths;
// Weak on purpose: being remembered here does not keep an asset alive.
std::unordered_map<int, std::weak_ptr<Object>> gLive;

const std::unordered_map<std::string, PrimitiveType>& PrimitiveNames() {
  static const std::unordered_map<std::string, PrimitiveType> names = {
      {"Cube", PrimitiveType::Cube},       {"Plane", PrimitiveType::Plane},
      {"Quad", PrimitiveType::Quad},       {"Sphere", PrimitiveType::Sphere},
      {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder}};
  return names;
}
}  // namespace

// A failed load stores nothing, so the next request for the same path tries again.
std::shared_ptr<Texture2D> AssetCache::LoadTexture(const std::string& path) {
  if (auto it = gTextures.find(path); it != gTextures.end()) return it->second;
  auto t = Texture2D::LoadAsset(path);
  if (!t) return nullptr;
  gPaths[t.get()] = path;
  gTextures[path] = t;
  return t;
}

std::shared_ptr<Material> AssetCache::LoadMaterial(const std::string& path) {
  if (auto it = gMaterials.find(path); it != gMaterials.end()) return it->second;
  std::string error;
  auto text = Assets::ReadText(path, &error, FileKind::Material);
  if (!text) {
    Debug::LogError("Material: cannot read '" + path + "' (" + error + ")");
    return nullptr;
  }
  auto m = Material::FromJson(*text, path, error);
  if (!m) {
    Debug::LogError("Material: " + error);
    return nullptr;
  }
  gPaths[m.get()] = path;
  gMaterials[path] = m;
  return m;
}

std::shared_ptr<Material> AssetCache::InlineMaterial(const std::string& jsonText,
                                                     std::string& error) {
  if (auto it = gInline.find(jsonText); it != gInline.end()) return it->second;
  auto m = Material::FromJson(jsonText, "inline material", error);
  if (!m) return nullptr;
  gInline[jsonText] = m;
  // Gets no entry in gPaths, so PathOf returns an empty string for it; copies reach it through its
  // instance id.
  Remember(m);
  return m;
}

std::shared_ptr<Mesh> AssetCache::LoadMesh(const std::string& nameOrPath) {
  // Primitive names are tested first, so "Cube" is not looked up as a file. The name is recorded
  // as the path, which lets PathOf give back "Cube".
  if (auto p = PrimitiveNames().find(nameOrPath); p != PrimitiveNames().end()) {
    auto m = Mesh::Primitive(p->second);
    gPaths[m.get()] = nameOrPath;
    return m;
  }
  if (auto it = gMeshes.find(nameOrPath); it != gMeshes.end()) return it->second;
  std::string error;
  auto text = Assets::ReadText(nameOrPath, &error, FileKind::Mesh);
  if (!text) {
    Debug::LogError("Mesh: cannot read '" + nameOrPath + "' (" + error + ")");
    return nullptr;
  }
  auto m = Mesh::FromJson(*text, nameOrPath, error);
  if (!m) {
    Debug::LogError("Mesh: " + error);
    return nullptr;
  }
  gPaths[m.get()] = nameOrPath;
  gMeshes[nameOrPath] = m;
  return m;
}

std::shared_ptr<Sprite> AssetCache::LoadSprite(const std::string& texturePath) {
  if (auto it = gSprites.find(texturePath); it != gSprites.end()) return it->second;
  // Goes through the texture cache, so a sprite and a material naming the same path share one
  // texture.
  auto t = LoadTexture(texturePath);
  if (!t) return nullptr;
  auto s = Sprite::Create(t);
  s->name = texturePath;
  gPaths[s.get()] = texturePath;
  gSprites[texturePath] = s;
  return s;
}

std::string AssetCache::PathOf(const Object* asset) {
  auto it = gPaths.find(asset);
  return it == gPaths.end() ? std::string() : it->second;
}

int AssetCache::Remember(const std::shared_ptr<Object>& asset) {
  if (!asset) return 0;
  // Each call first sweeps out dead entries, which keeps the registry from growing with assets
  // long gone.
  for (auto it = gLive.begin(); it != gLive.end();)
    it = it->second.expired() ? gLive.erase(it) : std::next(it);
  gLive[asset->GetInstanceID()] = asset;
  return asset->GetInstanceID();
}

// Null both for an unknown id and for an asset that has since died.
std::shared_ptr<Object> AssetCache::Recall(int instanceId) {
  auto it = gLive.find(instanceId);
  return it == gLive.end() ? nullptr : it->second.lock();
}

}  // namespace Engine
