/*
 * Opens the lose panel on LevelLose and turns a press of its button into LevelRestart. The event
 * is registered in OnPanelAwake and the button wired in OnPanelStart, so a panel without a button
 * still opens on a loss.
 */
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"

namespace Korvane::UI::DefaultLevelMenu {
using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;

void DefaultLoseLevelPanel::OnPanelAwake() {
  GlobalGameEvents::RegisterEvent(Events::Game::LevelLose,
                                  GlobalEventCallback::Bind(this, &Panel::Open));
  registered_ = true;
}

void DefaultLoseLevelPanel::OnPanelStart() {
  if (!restartLevelButton) return;
  Korvane::Helper::UIHelper::RegisterButtonEvent(restartLevelButton.Get(), OnRestartPressed);
  Engine::Ref<DefaultLoseLevelPanel> self(this);
  restartLevelButton->onClick.AddListener([self] {
    // The panel may be gone by the time of the click; the Ref then tests false and no restart is
    // sent.
    if (!self) return;
    // The hook runs before the event, so a subclass can act before the LevelRestart listeners do,
    // and it runs even when the event is switched off.
    self->RestartPressed();
    if (self->triggerGlobalGameEventOnRestart)
      GlobalGameEvents::DispatchEvent(Events::Game::LevelRestart, self.Get());
  });
}

void DefaultLoseLevelPanel::OnDestroy() {
  // A panel that never went through OnPanelAwake has nothing to take back.
  if (!registered_) return;
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelLose,
                                    GlobalEventCallback::Bind(this, &Panel::Open));
  registered_ = false;
}

ENGINE_REGISTER_TYPE(DefaultLoseLevelPanel, "DefaultLoseLevelPanel") {
  t.Base<Panel>()
      .Field("restartLevelButton", &DefaultLoseLevelPanel::restartLevelButton)
      .Field("triggerGlobalGameEventOnRestart",
             &DefaultLoseLevelPanel::triggerGlobalGameEventOnRestart);
}

}  // namespace Korvane::UI::DefaultLevelMenu
