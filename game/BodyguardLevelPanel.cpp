/*
 * Shows the star's life texts through two text modifiers, built when the panel wakes or at the
 * first access, whichever comes first. Each panel update compares the life text with the one kept
 * from the previous update, and a difference restarts a routine that scales one element along a
 * curve. The scale goes back to one both when the routine finishes and when the panel is disabled.
 */
#include "game/BodyguardLevelPanel.h"

#include "Z_External/KorvaneFramework/ui/DefaultLevelSlider.h"
#include "engine/core/Find.h"
#include "engine/core/Time.h"
#include "engine/scene/Serialize.h"

void BodyguardLevelPanel::OnPanelAwake() {
  DefaultLevelPanel::OnPanelAwake();
  MakeTextModifiers();
}

void BodyguardLevelPanel::OnOpen() {
  DefaultLevelPanel::OnOpen();
  if (!levelSlider) levelSlider = Engine::FindObjectOfType<Korvane::UI::DefaultLevelSlider>(true);
}

void BodyguardLevelPanel::MakeTextModifiers() {
  lifePointTextModifier.emplace(lifePointText.Get());
  maxLifePointTextModifier.emplace(maxLifePointText.Get());
}

std::string BodyguardLevelPanel::LifePoint() {
  // The star may write before this panel has woken up.
  if (!lifePointTextModifier) MakeTextModifiers();
  return lifePointTextModifier->text();
}

void BodyguardLevelPanel::SetLifePoint(const std::string& value) {
  if (!lifePointTextModifier) MakeTextModifiers();
  lifePointTextModifier->SetText(value);
}

void BodyguardLevelPanel::SetMaxLifePoint(const std::string& value) {
  if (!maxLifePointTextModifier) MakeTextModifiers();
  maxLifePointTextModifier->SetText(value);
}

void BodyguardLevelPanel::OnPanelUpdate() {
  const std::string current = LifePoint();
  if (!oldLifePoint || *oldLifePoint != current) {
    // Stopping first keeps two pulses from writing the same scale; the new one begins again at
    // progress 0.
    StopAllRoutines();
    StartRoutine(Pulse());
  }
  oldLifePoint = current;
}

Engine::Routine BodyguardLevelPanel::Pulse() {
  float progress = 0;
  while (progress < 1) {
    // The step comes before the evaluation, so the curve is not read at 0. With frames of 0.2 s
    // and a duration of 0.5 s it is read at 0.4, 0.8 and 1.2.
    progress += Engine::Time::deltaTime / pulseDuration;
    if (pulseElement) pulseElement->SetLocalScale(Engine::Vec3(1) * pulseCurve.Evaluate(progress));
    co_yield nullptr;
  }
  ResetPulseScale();
}

void BodyguardLevelPanel::ResetPulseScale() {
  if (pulseElement) pulseElement->SetLocalScale(Engine::Vec3(1));
}

void BodyguardLevelPanel::OnDisable() {
  // Closing the panel stops a running pulse; the element must not stay swollen.
  ResetPulseScale();
}

ENGINE_REGISTER_TYPE(BodyguardLevelPanel, "BodyguardLevelPanel") {
  t.Base<Korvane::UI::DefaultLevelMenu::DefaultLevelPanel>()
      .Field("pulseElement", &BodyguardLevelPanel::pulseElement)
      .Field("pulseCurve", &BodyguardLevelPanel::pulseCurve)
      .Field("lifePointText", &BodyguardLevelPanel::lifePointText)
      .Field("maxLifePointText", &BodyguardLevelPanel::maxLifePointText)
      .Field("lifeSlider", &BodyguardLevelPanel::lifeSlider);
}
