/*
 * Starts the level from the start menu, by dispatching StartLevel either on the button press or
 * when the panel closes. The static isFirstTime is shared by all start menus and outlives their
 * scenes; it decides whether the logo and the menu itself are shown.
 */
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"

namespace Korvane::UI::DefaultLevelMenu {
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;

void DefaultStartMenuPanel::OnPanelAwake() {
  if (startLevelButton) {
    Korvane::Helper::UIHelper::RegisterButtonEvent(startLevelButton.Get(), OnStartPressed);
    Engine::Ref<DefaultStartMenuPanel> self(this);
    startLevelButton->onClick.AddListener([self] {
      if (!self) return;
      self->StartPressed();
      // With dispatchEventOnClose set, the press sends nothing here and OnClose does it, so the
      // two settings never both send StartLevel.
      if (self->dispatchGlobalGameEvent && !self->dispatchEventOnClose)
        GlobalGameEvents::DispatchEvent(Events::Game::StartLevel, self.Get());
    });
  }
  // Must run before OnPanelStart clears isFirstTime, or the logo would be hidden in the first
  // level too.
  if (!isFirstTime && showLogoOnlyFirstTime && logoObject) logoObject->SetActive(false);
}

void DefaultStartMenuPanel::OnPanelStart() {
  if (showOnlyOnFirstLevelPlayed && !isFirstTime) DisablePanel(false, true, false);
  // Cleared only after the test above, so the first menu stays up and later ones see false until
  // ResetFirstTime is called.
  isFirstTime = false;
}

void DefaultStartMenuPanel::OnClose() {
  if (dispatchGlobalGameEvent && dispatchEventOnClose)
    GlobalGameEvents::DispatchEvent(Events::Game::StartLevel, this);
}

// The execution order matters for the early close in OnPanelStart: a StartLevel sent before the
// level has registered for it would be missed.
ENGINE_REGISTER_TYPE(DefaultStartMenuPanel, "DefaultStartMenuPanel") {
  t.Base<Panel>()
      .Order(DefaultStartMenuPanel::kExecutionOrder)
      .Field("startLevelButton", &DefaultStartMenuPanel::startLevelButton)
      .Field("logoObject", &DefaultStartMenuPanel::logoObject)
      .Field("dispatchGlobalGameEvent", &DefaultStartMenuPanel::dispatchGlobalGameEvent)
      .Field("dispatchEventOnClose", &DefaultStartMenuPanel::dispatchEventOnClose)
      .Field("showLogoOnlyFirstTime", &DefaultStartMenuPanel::showLogoOnlyFirstTime)
      .Field("showOnlyOnFirstLevelPlayed", &DefaultStartMenuPanel::showOnlyOnFirstLevelPlayed);
}

}  // namespace Korvane::UI::DefaultLevelMenu
