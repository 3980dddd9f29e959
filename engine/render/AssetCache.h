// Render assets by path, loaded once and shared (textures, materials, meshes,
// sprites), and the registry that lets scene copies share assets that were
// made at run time.
#pragma once

#include <memory>
#include <string>

namespace Engine {

class Texture2D;
class Material;
class Mesh;
class Sprite;
class Object;

class AssetCache {
 public:
  static std::shared_ptr<Texture2D> LoadTexture(const std::string& assetPath);
  static std::shared_ptr<Material> LoadMaterial(const std::string& assetPath);
  // An inline material description (JSON text); equal texts share one material.
  static std::shared_ptr<Material> InlineMaterial(const std::string& jsonText, std::string& error);
  static std::shared_ptr<Mesh> LoadMesh(const std::string& nameOrPath);
  static std::shared_ptr<Sprite> LoadSprite(const std::string& texturePath);

  // The path an asset was loaded from, or empty when it was made in code.
  static std::string PathOf(const Object* asset);
  // Assets made in code, remembered weakly by instance id so copies can find them.
  static int Remember(const std::shared_ptr<Object>& asset);
  static std::shared_ptr<Object> Recall(int instanceId);
};

}  // namespace Engine
