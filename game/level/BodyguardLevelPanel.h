// The in-level panel of the game: the framework's progress slider plus the
// star's life points as text and as a countdown slider; the life text pulses
// whenever it changes, and when it drops the box also shakes and flashes, so
// a lost point is seen at once.
#pragma once

#include <optional>
#include <string>

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/TextModifier.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/level/KeyframeCurve.h"

class BodyguardLevelPanel : public Korvane::UI::DefaultLevelMenu::DefaultLevelPanel {
 public:
  static constexpr float pulseDuration = 0.5f;

  Engine::Ref<Engine::RectTransform> pulseElement;
  // Scale factor of the pulsing element over the pulse's progress, 0 to 1.
  KeyframeCurve pulseCurve{{{0.0f, 1.0f}, {0.5f, 1.3f}, {1.0f, 1.0f}}};
  Engine::Ref<Engine::SceneObject> lifePointText;
  Engine::Ref<Engine::SceneObject> maxLifePointText;
  Engine::Ref<Engine::Slider> lifeSlider;
  // How far the pulsing element shakes sideways when a point is lost, in
  // canvas units at the start of the shake; 0 keeps it still.
  float lostShakeAmplitude = 16;
  // The colour that the pulsing element's image flashes to when a point is lost.
  Engine::Color lostFlashColor = Engine::Color::White();

  // Whether the last change of the life text was a drop and its shake still runs.
  bool IsShowingLostPoint() const { return showingLoss_; }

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
  Engine::Routine Pulse(bool lost);
  void ResetPulseScale();
  void CaptureRestLook();

  std::optional<Korvane::UI::TextModifier> lifePointTextModifier;
  std::optional<Korvane::UI::TextModifier> maxLifePointTextModifier;
  // Empty until the first frame, so that the first life text always pulses.
  std::optional<std::string> oldLifePoint;
  // The pulsing element as the scene made it, put back after each shake and flash.
  std::optional<Engine::Vec2> restPosition_;
  std::optional<Engine::Color> restColor_;
  bool showingLoss_ = false;
};
