#include "Z_External/KorvaneFramework/input/HapticsToggle.h"

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/ui/IToggle.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Haptics::Components {
using Korvane::Mobile::HapticsManager;

void HapticsToggle::Start() {
  if (!HapticsManager::IsValid()) return;
  toggle_ = GetComponent<Korvane::UI::Toggle::IToggle>();
  if (!toggle_) {
    Log::LogMsg(Log::eError, "HapticsButton", "There is no button linked to the haptics button",
                sceneObject());
    return;
  }
  // Kept in a member so that OnDestroy can hand the same callback back to Remove.
  callback_ = Korvane::Callback<bool>::Bind(this, &HapticsToggle::Switched);
  toggle_->OnSwitch.Add(callback_);
}

void HapticsToggle::Switched(bool) {
  if (HapticsManager::IsValid()) HapticsManager::Instance()->Trigger(feedbackType);
}

// Whether a manager is still around does not matter: the toggle may outlive
// both this component and the manager. Removal goes by identity, which holds
// even once the callback is disarmed by this component's destruction.
void HapticsToggle::OnDestroy() {
  if (toggle_) toggle_->OnSwitch.Remove(callback_);
}

ENGINE_REGISTER_TYPE(HapticsToggle, "HapticsToggle") {
  Engine::RegisterEnumNames<HapticsToggle::EEnableTrigger>(
      {{"eOn", 0}, {"eOff", 1}, {"eAlways", 2}});
  t.Field("feedbackType", &HapticsToggle::feedbackType)
      .Field("triggerOn", &HapticsToggle::triggerOn);
}

}  // namespace Korvane::Haptics::Components
