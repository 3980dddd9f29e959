// A built-in shading model picked by name, and the global shader properties
// materials fall back to when they do not set a property themselves.
// Property names are interned once into small ids (PropertyToID), so that
// the renderer looks properties up per draw without comparing strings.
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

  // The same id for the same name for the life of the process; ids count up from 0.
  static int PropertyToID(const std::string& name);
  // The name an id was made from; empty for an id never handed out.
  static const std::string& PropertyName(int id);
  // Ids of the properties the built-in shaders read.
  static int ColorID();
  static int ColorTintID();
  static int ColorApparitionID();
  static int MainTexID();

  static void SetGlobalColor(const std::string& name, Color value);
  static void SetGlobalFloat(const std::string& name, float value);
  static Color GetGlobalColor(const std::string& name);
  static float GetGlobalFloat(const std::string& name);
  static bool HasGlobalColor(const std::string& name);
  static bool HasGlobalFloat(const std::string& name);
  static bool HasGlobalColor(int id, Color& value);
  static bool HasGlobalFloat(int id, float& value);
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
  // The same defaults by property id.
  std::vector<std::pair<int, Color>> colorDefaultIds;
  std::vector<std::pair<int, float>> floatDefaultIds;
  std::vector<int> textureSlotIds;
};

}  // namespace Engine
