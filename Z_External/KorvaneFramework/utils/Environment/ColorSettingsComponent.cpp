/*
 * Hands the component's list of colour setups to ColorSetupManager in Awake and, if the setting
 * asks for it, takes the same list back out in OnDestroy.
 */
#include "Z_External/KorvaneFramework/utils/Environment/ColorSettingsComponent.h"

#include "Z_External/KorvaneFramework/utils/Environment/ColorSetupManager.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Environment {

void ColorSettingsComponent::Awake() {
  ColorSetupManager::AddColorsSetup(colors, selectColorOnStart);
  added_ = true;
}

void ColorSettingsComponent::OnDestroy() {
  // added_ is set only by Awake, so a component destroyed before it woke does not remove setups it
  // never added.
  if (added_ && removeColorsWhenComponentDestroyed) ColorSetupManager::RemoveColorsSetup(colors);
}

ENGINE_REGISTER_TYPE(ColorSettingsComponent, "ColorSettingsComponent") {
  t.Order(ColorSettingsComponent::kExecutionOrder)
      .Field("colors", &ColorSettingsComponent::colors)
      .Field("selectColorOnStart", &ColorSettingsComponent::selectColorOnStart)
      .Field("removeColorsWhenComponentDestroyed",
             &ColorSettingsComponent::removeColorsWhenComponentDestroyed);
}

}  // namespace Korvane::Environment
