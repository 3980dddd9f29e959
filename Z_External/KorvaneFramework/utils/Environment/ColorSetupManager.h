// The process-wide registry of the colour setups the current scenes declare
// and of the selectors that paint objects with them.
#pragma once

#include <vector>

#include "Z_External/KorvaneFramework/utils/Environment/ColorSetup.h"
#include "engine/core/Ref.h"

namespace Korvane::Environment {

class ColorSelector;

class ColorSetupManager {
 public:
  ColorSetupManager() = delete;

  // The first setup with a name wins: a second one is logged and dropped, leaving the stored
  // candidates unchanged.
  static void AddColorSetup(const ColorSetup& colorSetup, bool triggerSelection);
  static void AddColorsSetup(const std::vector<ColorSetup>& list, bool triggerSelection);
  static void RemoveColorSetup(const ColorSetup& colorSetup);
  static void RemoveColorsSetup(const std::vector<ColorSetup>& list);
  static void UpdateColor(const ColorSetup& setup);
  // Repicks in every setup; selectors are repainted only when resetAllComponentColors is true.
  static void TriggerColorSelection(bool resetAllComponentColors = false);
  static void ApplyColors();
  // Ignores null but does not look for duplicates: a selector registered twice is painted twice by
  // ApplyColors, and one UnregisterSelector call removes both entries.
  static void RegisterSelector(ColorSelector* colorSelector, bool retrieveColor);
  static void UnregisterSelector(ColorSelector* colorSelector);
  static void SelectColor(ColorSelector* selector);

  static const std::vector<ColorSetup>& colors();
  // Null for an unknown name. The pointer leads into the registry's vector, so do not keep it
  // across adding, removing or clearing setups.
  static const ColorSetup* Find(const std::string& name);
  static std::size_t SelectorCount();
  static void Clear();
};

}  // namespace Korvane::Environment
