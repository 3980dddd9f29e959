// Paints its object's materials (and UI graphic) with the colour of a named
// colour setup.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace Korvane::Environment {

class ColorSelector : public Engine::Component {
 public:
  std::string colorName = "DefaultColor";
  bool forceSelectRandomColor = false;
  std::vector<std::string> materialParameters;
  bool applyOnAllMaterials = false;
  Engine::Ref<Engine::SceneObject> targettedObject;
  static constexpr bool setupOnStart = true;

  void ApplyColor(Engine::Color color);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Korvane::Environment
