// Scene-file settings that hold render assets: a texture, sprite, mesh or
// material is written as its asset path ("textures/Face.png", "Cube",
// "materials/Carpet.json"), a material also inline as an object
// ({"shader": "Standard", "color": [1, 0, 0]}). Assets made in code are
// shared by identity when a hierarchy is copied.
#pragma once

#include <memory>

#include "engine/render/AssetCache.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Serialize.h"

namespace Engine {

// Shared reading and writing behind the Serial specializations below, which add only the label and
// the loader. A reference takes one of three forms: null, a path string, or an object whose
// "$asset" member is an instance id. The id form works only within the running process, while
// something still owns the asset.
template <class T>
struct RenderAssetSerial {
  static bool Read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx, const char* label,
                   std::shared_ptr<T> (*byPath)(const std::string&)) {
    // Null is a valid value meaning no asset, so it clears the reference and succeeds.
    if (j.is_null()) {
      v.reset();
      return true;
    }
    if (j.is_object() && j.contains("$asset") && j["$asset"].is_number_integer()) {
      // The cast also gives null when the id belongs to another type, for example a mesh id read
      // into a texture setting; that ends in the same error as a dead asset.
      v = std::dynamic_pointer_cast<T>(AssetCache::Recall(j["$asset"].get<int>()));
      if (!v) ctx.Error(std::string("the ") + label + " made at run time no longer exists");
      return v != nullptr;
    }
    // Unlike a failed recall or load, which leaves v null, a wrong JSON kind leaves the old value
    // in place.
    if (!j.is_string()) {
      ctx.Error(std::string("expects a ") + label + " asset path, not " + JsonKind(j));
      return false;
    }
    v = byPath(j.get<std::string>());
    if (!v) ctx.Error(std::string("the ") + label + " '" + j.get<std::string>() + "' did not load");
    return v != nullptr;
  }
  static Json Write(const std::shared_ptr<T>& v) {
    if (!v) return nullptr;
    const std::string path = AssetCache::PathOf(v.get());
    // A path wins over an id because it can still be loaded in a later run.
    if (!path.empty()) return path;
    // Remember keeps only a weak reference, so the caller's asset must stay alive until this JSON
    // is read back.
    return Json{{"$asset", AssetCache::Remember(v)}};
  }
};

template <>
struct Serial<std::shared_ptr<Texture2D>> {
  static std::string Label() { return "texture"; }
  static bool Read(const Json& j, std::shared_ptr<Texture2D>& v, ReadContext& ctx) {
    return RenderAssetSerial<Texture2D>::Read(j, v, ctx, "texture", &AssetCache::LoadTexture);
  }
  static Json Write(const std::shared_ptr<Texture2D>& v, WriteContext&) {
    return RenderAssetSerial<Texture2D>::Write(v);
  }
};

template <>
struct Serial<std::shared_ptr<Sprite>> {
  static std::string Label() { return "sprite"; }
  static bool Read(const Json& j, std::shared_ptr<Sprite>& v, ReadContext& ctx) {
    return RenderAssetSerial<Sprite>::Read(j, v, ctx, "sprite", &AssetCache::LoadSprite);
  }
  static Json Write(const std::shared_ptr<Sprite>& v, WriteContext&) {
    return RenderAssetSerial<Sprite>::Write(v);
  }
};

template <>
struct Serial<std::shared_ptr<Mesh>> {
  static std::string Label() { return "mesh"; }
  static bool Read(const Json& j, std::shared_ptr<Mesh>& v, ReadContext& ctx) {
    return RenderAssetSerial<Mesh>::Read(j, v, ctx, "mesh", &AssetCache::LoadMesh);
  }
  static Json Write(const std::shared_ptr<Mesh>& v, WriteContext&) {
    return RenderAssetSerial<Mesh>::Write(v);
  }
};

template <>
struct Serial<std::shared_ptr<Material>> {
  static std::string Label() { return "material"; }
  static bool Read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx) {
    // An object without "$asset" is an inline description. One with it must go on to the shared
    // reader, or the id would be parsed as material settings.
    if (j.is_object() && !j.contains("$asset")) {
      std::string error;
      // The parsed JSON is dumped back to text as the cache key, so spacing and line breaks in the
      // scene file do not split equal materials.
      v = AssetCache::InlineMaterial(j.dump(), error);
      if (!v) ctx.Error(error);
      return v != nullptr;
    }
    return RenderAssetSerial<Material>::Read(j, v, ctx, "material", &AssetCache::LoadMaterial);
  }
  static Json Write(const std::shared_ptr<Material>& v, WriteContext&) {
    return RenderAssetSerial<Material>::Write(v);
  }
};

}  // namespace Engine
