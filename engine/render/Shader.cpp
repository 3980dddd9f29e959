/*
 * Provides a fixed table of built-in shader descriptions, built on first use, and two maps of
 * global colours and floats set by name. Find hands out pointers into the table, which stay valid
 * because it is const and lives as long as the program. The globals are separate from the table
 * and can be emptied with ClearGlobals.
 */
#include "engine/render/Shader.h"

#include <deque>
#include <unordered_map>

namespace Engine {
namespace {
std::deque<Shader> BuildShaders() {
  std::deque<Shader> list;
  // Adds an entry with the common defaults and returns it for adjustment. A deque keeps this
  // reference valid when later entries are appended.
  auto add = [&](const char* name, bool lit, bool transparent) -> Shader& {
    Shader& s = list.emplace_back();
    s.name = name;
    s.lit = lit;
    s.transparent = transparent;
    // Transparent shaders get the higher queue so they draw after the opaque ones.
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
  // Takes no texture, so the default _MainTex slot is removed again.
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
  return list;
}

const std::deque<Shader>& Shaders() {
  static const std::deque<Shader> shaders = BuildShaders();
  return shaders;
}

std::unordered_map<std::string, Color>& GlobalColors() {
  static std::unordered_map<std::string, Color> m;
  return m;
}
std::unordered_map<std::string, float>& GlobalFloats() {
  static std::unordered_map<std::string, float> m;
  return m;
}
}  // namespace

// An exact, case-sensitive linear search that gives null for an unknown name.
const Shader* Shader::Find(const std::string& name) {
  for (const Shader& s : Shaders())
    if (s.name == name) return &s;
  return nullptr;
}

void Shader::SetGlobalColor(const std::string& name, Color value) { GlobalColors()[name] = value; }
void Shader::SetGlobalFloat(const std::string& name, float value) { GlobalFloats()[name] = value; }
Color Shader::GetGlobalColor(const std::string& name) {
  auto it = GlobalColors().find(name);
  // An unset name gives the clear colour and is not inserted. HasGlobalColor tells unset from set
  // to clear.
  return it == GlobalColors().end() ? Color::Clear() : it->second;
}
float Shader::GetGlobalFloat(const std::string& name) {
  auto it = GlobalFloats().find(name);
  // Unset reads as 0; HasGlobalFloat tells that from a stored 0.
  return it == GlobalFloats().end() ? 0.0f : it->second;
}
bool Shader::HasGlobalColor(const std::string& name) { return GlobalColors().count(name) != 0; }
bool Shader::HasGlobalFloat(const std::string& name) { return GlobalFloats().count(name) != 0; }
void Shader::ClearGlobals() {
  GlobalColors().clear();
  GlobalFloats().clear();
}

}  // namespace Engine
