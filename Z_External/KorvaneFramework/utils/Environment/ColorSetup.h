// A named list of candidate colours and the one picked for the scene.
#pragma once

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Korvane::Environment {

class ColorSetup {
 public:
  std::string name = "ColorName";
  bool sameForAllObjects = true;
  bool applyToGlobalShaderProperty = true;
  std::vector<Engine::Color> colors{Engine::Color::Green(), Engine::Color::Red(),
                                    Engine::Color::Blue()};
  // Index into colors, or -1 before the first pick. It is not among the registered fields, so a
  // pick is runtime state only.
  int selectedColor = -1;

  ColorSetup() = default;
  ColorSetup(std::string inName, std::vector<Engine::Color> inColors, bool sameForObjects = true)
      : name(std::move(inName)), sameForAllObjects(sameForObjects), colors(std::move(inColors)) {}

  bool ColorSelected() const { return selectedColor != -1; }
  // Keeps selectedColor: with index 2 and a new list of two, shared reads pick at random until
  // SelectColor runs again.
  void SetColors(const std::vector<Engine::Color>& newColors) { colors = newColors; }
  void SelectColor();
  Engine::Color GetColor(bool forceRandom) const;
};

}  // namespace Korvane::Environment
