/*
 * Shows the star's life points and animates an element when their text changes. The setters just
 * write text; OnPanelUpdate compares it with the text of the previous update and starts Pulse,
 * telling it whether the number fell. Pulse changes scale, position and colour over several
 * frames, and ResetPulseScale restores them when it ends or the panel is disabled.
 */
#include "game/level/BodyguardLevelPanel.h"

#include <charconv>
#include <cmath>

#include "Z_External/KorvaneFramework/ui/DefaultLevelSlider.h"
#include "engine/core/Find.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"

namespace {
// The number a life text shows, if it is one.
std::optional<int> LifeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "3" gives 3, while "3/5", an empty text or a number too big
  // for int gives nothing.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}
}  // namespace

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

// Going from "3" to "2" is a loss, "2" to "3" a plain pulse. Text that is not a number, or the
// first text seen, still pulses but cannot count as a loss. Several writes between two updates are
// seen as one change.
void BodyguardLevelPanel::OnPanelUpdate() {
  const std::string current = LifePoint();
  if (!oldLifePoint || *oldLifePoint != current) {
    const std::optional<int> before = oldLifePoint ? LifeNumber(*oldLifePoint) : std::nullopt;
    const std::optional<int> now = LifeNumber(current);
    // Two pulses running together would both write the element's scale and position.
    StopAllRoutines();
    StartRoutine(Pulse(before && now && *now < *before));
  }
  oldLifePoint = current;
}

// Each value is captured once and kept. A pulse may start while an interrupted shake has the
// element displaced and tinted, and capturing again would make that its resting look.
void BodyguardLevelPanel::CaptureRestLook() {
  if (!pulseElement) return;
  if (!restPosition_) restPosition_ = pulseElement->anchoredPosition;
  if (!restColor_)
    if (auto* image = pulseElement->GetComponent<Engine::Image>()) restColor_ = image->color;
}

// At progress 0.5 with amplitude 16, fade is 0.5 and the sine of 3.5 pi is -1, so the element sits
// 8 units to the left and its colour is a quarter of the way to lostFlashColor.
Engine::Routine BodyguardLevelPanel::Pulse(bool lost) {
  CaptureRestLook();
  showingLoss_ = lost;
  float progress = 0;
  while (progress < 1) {
    progress += Engine::Time::deltaTime / pulseDuration;
    if (pulseElement) {
      pulseElement->SetLocalScale(Engine::Vec3(1) * pulseCurve.Evaluate(progress));
      if (lost) {
        // The last step can carry progress past 1; clamping keeps fade from going negative and
        // restarting the shake.
        const float fade = 1 - Engine::Mathf::Clamp01(progress);
        if (restPosition_)
          pulseElement->anchoredPosition =
              *restPosition_ +
              Engine::Vec2(lostShakeAmplitude * fade * std::sin(progress * 7 * Engine::Mathf::PI),
                           0);
        if (auto* image = pulseElement->GetComponent<Engine::Image>(); image && restColor_)
          image->color = Engine::Mathf::Lerp(*restColor_, lostFlashColor, fade * fade);
      }
    }
    co_yield nullptr;
  }
  ResetPulseScale();
}

// Also clears up after a pulse that was cut short. Before the first pulse nothing has been
// captured, so position and colour are left as they are.
void BodyguardLevelPanel::ResetPulseScale() {
  showingLoss_ = false;
  if (!pulseElement) return;
  pulseElement->SetLocalScale(Engine::Vec3(1));
  if (restPosition_) pulseElement->anchoredPosition = *restPosition_;
  if (auto* image = pulseElement->GetComponent<Engine::Image>(); image && restColor_)
    image->color = *restColor_;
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
      .Field("lifeSlider", &BodyguardLevelPanel::lifeSlider)
      .Field("lostShakeAmplitude", &BodyguardLevelPanel::lostShakeAmplitude)
      .Field("lostFlashColor", &BodyguardLevelPanel::lostFlashColor);
}
