/*
 * Shows level progress on a slider, with the current and the next level number beside it. Awake
 * prepares the slider and the texts; UpdateSlider then either sets a value at once or starts a
 * routine that glides to it, with lerp_ keeping the latest glide.
 */
#include "Z_External/KorvaneFramework/ui/DefaultLevelSlider.h"

#include <algorithm>
#include <cmath>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Slider.h"

namespace Korvane::UI {

void DefaultLevelSlider::Awake() {
  if (slider) {
    slider->minValue = 0;
    slider->maxValue = 1;
    // Set without notifying, so listeners do not take the reset for progress.
    slider->SetValueWithoutNotify(0);
    slider->interactable = false;
  } else {
    Log::LogMsg(Log::eError, "LevelSlider", "Unable to Initialize, missing slider reference",
                sceneObject());
  }
  currentLevelModifier_ = std::make_unique<TextModifier>(currentLevelNumber.Get());
  nextLevelModifier_ = std::make_unique<TextModifier>(nextLevelNumber.Get());
  // Shows a number that was given before Awake: SetLevelNumber stores it even while there are no
  // text modifiers yet.
  SetLevelNumber(currentLevel_);
}

void DefaultLevelSlider::SetLevelNumber(int levelNumber) {
  currentLevel_ = levelNumber;
  if (currentLevelModifier_ && currentLevelModifier_->IsAvailable())
    currentLevelModifier_->SetText(std::to_string(levelNumber));
  if (nextLevelModifier_ && nextLevelModifier_->IsAvailable())
    // Both come from outside (a scene file, a stored number): add them wide.
    nextLevelModifier_->SetText(
        std::to_string(static_cast<long long>(levelNumber) + levelDifference));
}

void DefaultLevelSlider::UpdateSlider(float newValue) {
  if (!slider) return;
  // An inactive component takes the value at once as well, rather than leaving it to a routine.
  if (updateType == eImmediate || !isActiveAndEnabled()) {
    slider->SetValue(newValue);
    return;
  }
  // Two glides at once would both write the slider each frame and pull it between their targets.
  if (lerp_) StopRoutine(lerp_);
  lerp_ = StartRoutine(Lerp(newValue));
}

Engine::Routine DefaultLevelSlider::Lerp(float newValue) {
  const float from = slider ? slider->value() : 0;
  // Downwards glides at the same speed as upwards (a signed duration would
  // never arrive).
  const float duration = std::abs(newValue - from) / updateSpeed;
  float progress = 0;
  while (true) {
    // Reached one step after progress passes 1, to end on newValue itself free of rounding from
    // the blend.
    if (progress >= 1) {
      if (slider) slider->SetValue(newValue);
      co_return;
    }
    // When the slider is already at the target the duration is 0; the huge step then ends the
    // glide without dividing by zero.
    progress += duration > 0 ? Engine::Time::deltaTime / duration : 1e30f;
    if (slider) slider->SetValue(from + (newValue - from) * std::clamp(progress, 0.0f, 1.0f));
    co_yield nullptr;
  }
}

ENGINE_REGISTER_TYPE(DefaultLevelSlider, "DefaultLevelSlider") {
  Engine::RegisterEnumNames<DefaultLevelSlider::EUpdateType>({{"eImmediate", 0}, {"eLerp", 1}});
  t.Field("updateType", &DefaultLevelSlider::updateType)
      .Field("slider", &DefaultLevelSlider::slider)
      .Field("levelDifference", &DefaultLevelSlider::levelDifference)
      .Field("updateSpeed", &DefaultLevelSlider::updateSpeed)
      .Field("currentLevelNumber", &DefaultLevelSlider::currentLevelNumber)
      .Field("nextLevelNumber", &DefaultLevelSlider::nextLevelNumber);
}

}  // namespace Korvane::UI
