// A built-in shading model picked by name, and the global shader properties
// materials fall back to when they do not set a property themselves.
#pragma once

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

class Shader {
 public:
  // "Standard", "Diffuse", "Transparent/Diffuse", "Unlit/Color", "Unlit/Texture",
  // "Unlit/Transparent", "Sprites/Default", "Particles/Standard Unlit",
  // "Hidden/Internal-Colored"; null for anything else.
  static const Shader* Find(const std::string& name);

  static void SetGlobalColor(const std::string& name, Color value);
  static void SetGlobalFloat(const std::string& name, float value);
  static Color GetGlobalColor(const std::string& name);
  static float GetGlobalFloat(const std::string& name);
  static bool HasGlobalColor(const std::string& name);
  static bool HasGlobalFloat(const std::string& name);
  static void ClearGlobals();

  std::string name;
  bool lit = true;
  bool transparent = false;
  bool usesVertexColor = false;
  int renderQueue = 2000;
  // Properties every material of this shader has, with their defaults.
  std::vector<std::pair<std::string, Color>> colorDefaults;
  std::vector<std::pair<std::string, float>> floatDefaults;
  std::vector<std::string> textureSlots;
};

}  // namespace Engine
