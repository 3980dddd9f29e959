/*
 * Keeps two process-wide lists, setups found by name and weak references to selectors, and joins
 * them in SelectColor: the selector's colorName finds a setup, whose GetColor result goes to
 * ApplyColor. A setup must be added before a selector registers with retrieveColor, or the lookup
 * logs an error and the selector is left as it was. Adding, updating or removing a setup calls no
 * selector; ApplyColors does that. No lock guards either list.
 */
#include "Z_External/KorvaneFramework/utils/Environment/ColorSetupManager.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/utils/Environment/ColorSelector.h"

namespace Korvane::Environment {
namespace {
// Built on first call, so the list exists whichever translation unit asks for it first.
std::vector<ColorSetup>& Setups() {
  static std::vector<ColorSetup> setups;
  return setups;
}
std::vector<Engine::Ref<ColorSelector>>& Selectors() {
  static std::vector<Engine::Ref<ColorSelector>> selectors;
  return selectors;
}
ColorSetup* FindMutable(const std::string& name) {
  for (auto& s : Setups())
    if (s.name == name) return &s;
  return nullptr;
}
}  // namespace

const std::vector<ColorSetup>& ColorSetupManager::colors() { return Setups(); }
const ColorSetup* ColorSetupManager::Find(const std::string& name) { return FindMutable(name); }

// Drops references whose selector is gone before counting, so the result covers live entries only.
std::size_t ColorSetupManager::SelectorCount() {
  auto& s = Selectors();
  s.erase(std::remove_if(s.begin(), s.end(), [](const auto& r) { return !r; }), s.end());
  return s.size();
}

void ColorSetupManager::Clear() {
  Setups().clear();
  Selectors().clear();
}

void ColorSetupManager::AddColorSetup(const ColorSetup& colorSetup, bool triggerSelection) {
  if (FindMutable(colorSetup.name)) {
    Log::LogMsg(Log::eError, "ColorSetupManager",
                "Unable to add color : " + colorSetup.name + " [AlreadyExist]");
    return;
  }
  // Built from the parts rather than copied whole, so selectedColor starts at -1 even if the
  // source had already picked. The constructor takes no shader flag, hence the separate
  // assignment.
  ColorSetup copy(colorSetup.name, colorSetup.colors, colorSetup.sameForAllObjects);
  copy.applyToGlobalShaderProperty = colorSetup.applyToGlobalShaderProperty;
  Setups().push_back(std::move(copy));
  if (triggerSelection) Setups().back().SelectColor();
}

void ColorSetupManager::AddColorsSetup(const std::vector<ColorSetup>& list, bool triggerSelection) {
  for (const auto& s : list) AddColorSetup(s, triggerSelection);
}

void ColorSetupManager::RemoveColorSetup(const ColorSetup& colorSetup) {
  auto& s = Setups();
  auto it = std::find_if(s.begin(), s.end(),
                         [&](const ColorSetup& x) { return x.name == colorSetup.name; });
  if (it != s.end()) s.erase(it);
}

void ColorSetupManager::RemoveColorsSetup(const std::vector<ColorSetup>& list) {
  for (const auto& s : list) RemoveColorSetup(s);
}

// Replaces only the candidates; flags and the picked index stay, and an unknown name is ignored
// without a log.
void ColorSetupManager::UpdateColor(const ColorSetup& setup) {
  if (ColorSetup* s = FindMutable(setup.name)) s->SetColors(setup.colors);
}

void ColorSetupManager::TriggerColorSelection(bool resetAllComponentColors) {
  for (auto& s : Setups()) s.SelectColor();
  if (resetAllComponentColors) ApplyColors();
}

void ColorSetupManager::ApplyColors() {
  // Iterates over a copy, because a selector that registers or unregisters while being painted
  // would invalidate iterators into the live list.
  const auto selectors = Selectors();
  for (const auto& s : selectors)
    if (s) SelectColor(s.Get());
}

void ColorSetupManager::RegisterSelector(ColorSelector* colorSelector, bool retrieveColor) {
  if (!colorSelector) return;
  Selectors().emplace_back(colorSelector);
  if (retrieveColor) SelectColor(colorSelector);
}

void ColorSetupManager::UnregisterSelector(ColorSelector* colorSelector) {
  auto& s = Selectors();
  s.erase(std::remove_if(s.begin(), s.end(),
                         [&](const auto& r) { return !r || r.Get() == colorSelector; }),
          s.end());
}

void ColorSetupManager::SelectColor(ColorSelector* selector) {
  if (!selector) return;
  const ColorSetup* setup = FindMutable(selector->colorName);
  if (!setup) {
    Log::LogMsg(Log::eError, "ColorSetupManager",
                "Unable to find the color \"" + selector->colorName + "\"");
    return;
  }
  selector->ApplyColor(setup->GetColor(selector->forceSelectRandomColor));
}

}  // namespace Korvane::Environment
