/*
 * Builds the fixed table of built-in shaders, interns property names into integer ids and stores
 * the global property values. The table is built on first lookup and interns the names its shaders
 * use, so both defaults and globals are keyed by the same ids. String-based global calls turn the
 * name into an id first, then work on the id-keyed maps.
 */
#include "engine/render/Shader.h"

#include <deque>
#include <unordered_map>

namespace Engine {
namespace {
// An id is the index of its name in `names`, and `ids` is the reverse lookup. Entries are never
// removed, so ids stay dense. The deque keeps references to earlier names valid as new ones are
// appended.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::deque<std::string> names;
};
PropertyNames& Names() {
  static PropertyNames n;
  return n;
}

// Returns of `add` are references into the list. A deque keeps them valid when later shaders are
// appended, where a vector could move its elements.
std::deque<Shader> BuildShaders() {
  std::deque<Shader> list;
  auto add = [&](const char* name, bool lit, bool transparent) -> Shader& {
    Shader& s = list.emplace_back();
    s.name = name;
    s.lit = lit;
    s.transparent = transparent;
    s.renderQueue = transparent ? 3000 : 2000;
    s.colorDefaults = {{"_Color", Color::White()}};
    s.textureSlots = {"_MainTex"};
    return s;
  };
  // The lit shaders carry the tint and the fade-in the characters' materials animate.
  for (const char* n : {"Standard", "Diffuse", "Legacy Shaders/Diffuse"}) {
    Shader& s = add(n, true, false);
    s.colorDefaults.push_back({"_ColorTint", Color(1, 1, 1, 0)});
    s.floatDefaults = {{"_ColorApparition", 1.0f}, {"_Glossiness", 0.5f}, {"_Metallic", 0.0f}};
  }
  {
    Shader& s = add("Transparent/Diffuse", true, true);
    s.colorDefaults.push_back({"_ColorTint", Color(1, 1, 1, 0)});
    s.floatDefaults = {{"_ColorApparition", 1.0f}};
  }
  // `add` gives each shader a "_MainTex" slot, so a shader that draws without a texture has to
  // clear it again.
  add("Unlit/Color", false, false).textureSlots.clear();
  add("Unlit/Texture", false, false);
  add("Unlit/Transparent", false, true);
  add("Sprites/Default", false, true).usesVertexColor = true;
  add("Particles/Standard Unlit", false, true).usesVertexColor = true;
  {
    Shader& s = add("Hidden/Internal-Colored", false, true);
    s.usesVertexColor = true;
    s.textureSlots.clear();
  }
  // Ids are resolved in a last pass because the entries above still change their defaults and
  // slots after `add` returns.
  for (Shader& s : list) {
    for (const auto& [n, c] : s.colorDefaults)
      s.colorDefaultIds.emplace_back(Shader::PropertyToID(n), c);
    for (const auto& [n, f] : s.floatDefaults)
      s.floatDefaultIds.emplace_back(Shader::PropertyToID(n), f);
    for (const auto& n : s.textureSlots) s.textureSlotIds.push_back(Shader::PropertyToID(n));
  }
  return list;
}

const std::deque<Shader>& Shaders() {
  // The table is const and lives until the process exits, so the pointers Find returns can be kept
  // and compared.
  static const std::deque<Shader> shaders = BuildShaders();
  return shaders;
}

std::unordered_map<int, Color>& GlobalColors() {
  static std::unordered_map<int, Color> m;
  return m;
}
std::unordered_map<int, float>& GlobalFloats() {
  static std::unordered_map<int, float> m;
  return m;
}
}  // namespace

int Shader::PropertyToID(const std::string& name) {
  PropertyNames& n = Names();
  // The next id is the current name count: with two names stored, a new one gets 2. For a known
  // name try_emplace changes nothing and its old id is returned.
  const auto [it, added] = n.ids.try_emplace(name, static_cast<int>(n.names.size()));
  if (added) n.names.push_back(name);
  return it->second;
}

const std::string& Shader::PropertyName(int id) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  const PropertyNames& n = Names();
  return id >= 0 && static_cast<std::size_t>(id) < n.names.size()
             ? n.names[static_cast<std::size_t>(id)]
             : none;
}

int Shader::ColorID() {
  // The name is looked up on the first call only; later calls return the stored id without hashing
  // a string.
  static const int id = PropertyToID("_Color");
  return id;
}
int Shader::ColorTintID() {
  static const int id = PropertyToID("_ColorTint");
  return id;
}
int Shader::ColorApparitionID() {
  static const int id = PropertyToID("_ColorApparition");
  return id;
}
int Shader::MainTexID() {
  static const int id = PropertyToID("_MainTex");
  return id;
}

const Shader* Shader::Find(const std::string& name) {
  for (const Shader& s : Shaders())
    if (s.name == name) return &s;
  return nullptr;
}

void Shader::SetGlobalColor(const std::string& name, Color value) {
  GlobalColors()[PropertyToID(name)] = value;
}
void Shader::SetGlobalFloat(const std::string& name, float value) {
  GlobalFloats()[PropertyToID(name)] = value;
}
Color Shader::GetGlobalColor(const std::string& name) {
  Color c = Color::Clear();
  // The lookup leaves `c` untouched when the global is not set, so the clear colour above is the
  // result. Asking for an unknown name still interns it.
  HasGlobalColor(PropertyToID(name), c);
  return c;
}
float Shader::GetGlobalFloat(const std::string& name) {
  float f = 0.0f;
  HasGlobalFloat(PropertyToID(name), f);
  return f;
}
bool Shader::HasGlobalColor(const std::string& name) {
  Color c;
  return HasGlobalColor(PropertyToID(name), c);
}
bool Shader::HasGlobalFloat(const std::string& name) {
  float f;
  return HasGlobalFloat(PropertyToID(name), f);
}
bool Shader::HasGlobalColor(int id, Color& value) {
  const auto& m = GlobalColors();
  // Skips the hash lookup when no global colour is set at all.
  if (m.empty()) return false;
  const auto it = m.find(id);
  if (it == m.end()) return false;
  value = it->second;
  return true;
}
bool Shader::HasGlobalFloat(int id, float& value) {
  const auto& m = GlobalFloats();
  if (m.empty()) return false;
  const auto it = m.find(id);
  if (it == m.end()) return false;
  value = it->second;
  return true;
}
// Drops the values only. Interned names keep their ids, so ids held elsewhere remain valid.
void Shader::ClearGlobals() {
  GlobalColors().clear();
  GlobalFloats().clear();
}

}  // namespace Engine
