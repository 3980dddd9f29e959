/*
 * Stores a material's own colours, floats and textures as id-to-value lists and resolves reads
 * against them. The overloads taking a name turn it into an id and forward to the id overloads,
 * which work through Lookup and Store. Colour and float reads can fall back to globals and shader
 * defaults, while texture reads see only the material's own list. FromJson fills a new material
 * through the same setters and stops at the first entry it rejects.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/AssetCache.h"
#include "engine/scene/Assets.h"

namespace Engine {
namespace {
// Turns a null shader into Standard for both the constructor and SetShader, because the getters
// and queue() dereference shader_ without a check.
const Shader* OrStandard(const Shader* s) { return s ? s : Shader::Find("Standard"); }

// Checks every element before converting, so on failure out keeps its old value. [1, 0, 0] becomes
// red with alpha 1.
bool ReadColor(const nlohmann::json& j, Color& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  for (const auto& v : j)
    if (!v.is_number()) return false;
  out = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
              j.size() == 4 ? j[3].get<float>() : 1.0f);
  return true;
}
}  // namespace

Material::Material(const Shader* shader) : shader_(OrStandard(shader)) {}

std::shared_ptr<Material> Material::Create(const std::string& shaderName) {
  const Shader* s = Shader::Find(shaderName);
  if (!s) Debug::LogError("Material: unknown shader '" + shaderName + "', using Standard");
  // s may be null here; the constructor then substitutes Standard, so callers still get a
  // material.
  return std::make_shared<Material>(s);
}

// The lists are copied, so later setter calls on one material don't show in the other, but the
// texture pointers still refer to the same Texture2D objects.
std::shared_ptr<Material> Material::Copy(const Material& source) {
  auto m = std::make_shared<Material>(source.shader_);
  m->name = source.name;
  m->renderQueue = source.renderQueue;
  m->colors_ = source.colors_;
  m->floats_ = source.floats_;
  m->textures_ = source.textures_;
  return m;
}

std::shared_ptr<Material> Material::Load(const std::string& assetPath) {
  return AssetCache::LoadMaterial(assetPath);
}

void Material::SetShader(const Shader* shader) { shader_ = OrStandard(shader); }

namespace {
// The result points into the list itself, so a Store that adds an entry can invalidate it.
template <class T>
const T* Lookup(const std::vector<std::pair<int, T>>& list, int id) {
  for (const auto& [k, v] : list)
    if (k == id) return &v;
  return nullptr;
}
// Replaces in place, which keeps one entry per id and the order of first setting: storing ids 5,
// 9, 5 leaves 5, 9, with the newer value under 5.
template <class T>
void Store(std::vector<std::pair<int, T>>& list, int id, T value) {
  for (auto& [k, v] : list)
    if (k == id) {
      v = std::move(value);
      return;
    }
  list.emplace_back(id, std::move(value));
}
}  // namespace

void Material::SetColor(const std::string& property, Color value) {
  SetColor(Shader::PropertyToID(property), value);
}
Color Material::GetColor(const std::string& property) const {
  return GetColor(Shader::PropertyToID(property));
}
void Material::SetFloat(const std::string& property, float value) {
  SetFloat(Shader::PropertyToID(property), value);
}
float Material::GetFloat(const std::string& property) const {
  return GetFloat(Shader::PropertyToID(property));
}
void Material::SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture) {
  SetTexture(Shader::PropertyToID(property), std::move(texture));
}
std::shared_ptr<Texture2D> Material::GetTexture(const std::string& property) const {
  return GetTexture(Shader::PropertyToID(property));
}
bool Material::HasProperty(const std::string& property) const {
  return HasProperty(Shader::PropertyToID(property));
}

void Material::SetColor(int id, Color value) { Store(colors_, id, value); }

Color Material::GetColor(int id) const {
  if (const Color* c = Lookup(colors_, id)) return *c;
  Color global;
  if (Shader::HasGlobalColor(id, global)) return global;
  if (const Color* c = Lookup(shader_->colorDefaultIds, id)) return *c;
  return Color::Clear();
}

void Material::SetFloat(int id, float value) { Store(floats_, id, value); }

// With nothing set here, a global of 0.5 wins over a shader default of 1; once the material stores
// 2, it reads 2.
float Material::GetFloat(int id) const {
  if (const float* f = Lookup(floats_, id)) return *f;
  float global;
  if (Shader::HasGlobalFloat(id, global)) return global;
  if (const float* f = Lookup(shader_->floatDefaultIds, id)) return *f;
  return 0.0f;
}

void Material::SetTexture(int id, std::shared_ptr<Texture2D> texture) {
  Store(textures_, id, std::move(texture));
}

// Null can mean either that the id has no entry or that a null texture was stored under it.
const Texture2D* Material::TextureAt(int id) const {
  const auto* t = Lookup(textures_, id);
  return t ? t->get() : nullptr;
}

std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
  const auto* t = Lookup(textures_, id);
  return t ? *t : nullptr;
}

// Tests for entries, not values, so a texture set to null still counts. Globals don't count:
// GetColor can return a global colour for an id that is reported absent here.
bool Material::HasProperty(int id) const {
  if (Lookup(colors_, id) || Lookup(floats_, id) || Lookup(textures_, id)) return true;
  if (Lookup(shader_->colorDefaultIds, id) || Lookup(shader_->floatDefaultIds, id)) return true;
  for (int slot : shader_->textureSlotIds)
    if (slot == id) return true;
  return false;
}

std::shared_ptr<Material> Material::FromJson(const std::string& text, const std::string& where,
                                             std::string& error) {
  // The false argument turns off parse exceptions; malformed text comes back as a discarded value
  // instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = where + ": not a JSON object";
    return nullptr;
  }
  const std::string shaderName = j.value("shader", std::string("Standard"));
  const Shader* shader = Shader::Find(shaderName);
  // Stricter than Create: an unknown name fails the load rather than falling back to Standard.
  if (!shader) {
    error = where + ": unknown shader '" + shaderName + "'";
    return nullptr;
  }
  // Each failure below returns null and drops this half-filled material, so callers never receive
  // a partial one.
  auto m = std::make_shared<Material>(shader);
  m->name = j.value("name", where);
  // A value that is not an integer is ignored, leaving -1 and so the shader's own queue.
  if (j.contains("renderQueue") && j["renderQueue"].is_number_integer())
    m->renderQueue = j["renderQueue"].get<int>();
  auto colorOf = [&](const nlohmann::json& v, const std::string& prop) {
    Color c;
    if (!ReadColor(v, c)) {
      error = where + ": '" + prop + "' expects [r, g, b] or [r, g, b, a]";
      return false;
    }
    m->SetColor(prop, c);
    return true;
  };
  auto textureOf = [&](const nlohmann::json& v, const std::string& prop) {
    if (!v.is_string()) {
      error = where + ": texture '" + prop + "' expects an asset path";
      return false;
    }
    auto t = AssetCache::LoadTexture(v.get<std::string>());
    if (!t) {
      error = where + ": texture '" + v.get<std::string>() + "' did not load";
      return false;
    }
    m->SetTexture(prop, t);
    return true;
  };
  // The two shorthands are applied before the maps, so a map entry for the same property wins:
  // "color" [1, 0, 0] with "_Color" [0, 0, 1] under "colors" ends up blue.
  if (j.contains("color") && !colorOf(j["color"], "_Color")) return nullptr;
  if (j.contains("mainTexture") && !textureOf(j["mainTexture"], "_MainTex")) return nullptr;
  if (j.contains("colors")) {
    if (!j["colors"].is_object()) {
      error = where + ": 'colors' expects an object";
      return nullptr;
    }
    for (auto& [k, v] : j["colors"].items())
      if (!colorOf(v, k)) return nullptr;
  }
  if (j.contains("floats")) {
    if (!j["floats"].is_object()) {
      error = where + ": 'floats' expects an object";
      return nullptr;
    }
    for (auto& [k, v] : j["floats"].items()) {
      if (!v.is_number()) {
        error = where + ": float '" + k + "' expects a number";
        return nullptr;
      }
      m->SetFloat(k, v.get<float>());
    }
  }
  if (j.contains("textures")) {
    if (!j["textures"].is_object()) {
      error = where + ": 'textures' expects an object";
      return nullptr;
    }
    for (auto& [k, v] : j["textures"].items())
      if (!textureOf(v, k)) return nullptr;
  }
  return m;
}

}  // namespace Engine
