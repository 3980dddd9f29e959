/*
 * Subscribes to the button on the same object and passes each click on to the haptics manager,
 * provided a manager exists when Start runs.
 */
#include "Z_External/KorvaneFramework/input/HapticsButton.h"

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"

namespace Korvane::Haptics::Components {

void HapticsButton::Start() {
  using Korvane::Mobile::HapticsManager;
  if (!HapticsManager::IsValid()) return;
  auto* button = GetComponent<Engine::Button>();
  if (!button) {
    Log::LogMsg(Log::eError, "HapticsButton", "There is no button linked to the haptics button",
                sceneObject());
    return;
  }
  // The listener may outlive this component, so it captures a reference it can test instead of a
  // bare pointer. feedbackType is read at the click, so later changes count.
  Engine::Ref<HapticsButton> self(this);
  button->onClick.AddListener([self] {
    if (self && HapticsManager::IsValid()) HapticsManager::Instance()->Trigger(self->feedbackType);
  });
}

ENGINE_REGISTER_TYPE(HapticsButton, "HapticsButton") {
  t.Field("feedbackType", &HapticsButton::feedbackType);
}

}  // namespace Korvane::Haptics::Components
