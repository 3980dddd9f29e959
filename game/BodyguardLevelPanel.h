// The in-level panel of the game: the framework's progress slider plus the
// star's life points as text and as a countdown slider; the life text pulses
// whenever it changes.
#pragma once

#include <optional>
#include <string>

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/TextModifier.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/KeyframeCurve.h"

class BodyguardLevelPanel : public Korvane::UI::DefaultLevelMenu::DefaultLevelPanel {
 public:
  static constexpr float pulseDuration = 0.5f;

  Engine::Ref<Engine::RectTransform> pulseElement;
  // Scale factor of the pulsing element over the pulse's progress, 0 to 1.
  KeyframeCurve pulseCurve{{{0.0f, 1.0f}, {0.5f, 1.3f}, {1.0f, 1.0f}}};
  Engine::Ref<Engine::SceneObject> lifePointText;
  Engine::Ref<Engine::SceneObject> maxLifePointText;
  Engine::Ref<Engine::Slider> lifeSlider;

  std::string LifePoint();
  void SetLifePoint(const std::string& value);
  void SetMaxLifePoint(const std::string& value);
  Engine::Slider* Slider() const { return lifeSlider.Get(); }

  void OnDisable() override;

 protected:
  void OnPanelAwake() override;
  void OnPanelUpdate() override;
  // Unset, the progress slider is the one the current level brings with its
  // menus: the panel lives in the persistent scene, the menus in each level.
  void OnOpen() override;

 private:
  void MakeTextModifiers();
  Engine::Routine Pulse();
  void ResetPulseScale();

  std::optional<Korvane::UI::TextModifier> lifePointTextModifier;
  std::optional<Korvane::UI::TextModifier> maxLifePointTextModifier;
  // Empty until the first frame, so that the first life text always pulses.
  std::optional<std::string> oldLifePoint;
};
