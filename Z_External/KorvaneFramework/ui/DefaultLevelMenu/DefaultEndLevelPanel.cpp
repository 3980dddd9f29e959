/*
 * Opens the panel on LevelFinished and, as it closes, dispatches the event that moves the game on.
 * Which event that is gets settled once in OnPanelAwake and kept in continueEvent_ for OnClose.
 * The click listener added here only runs the ContinuePressed hook; the event itself waits for the
 * close.
 */
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"

namespace Korvane::UI::DefaultLevelMenu {
using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;

void DefaultEndLevelPanel::OnPanelAwake() {
  // Read once: changing continueButtonEvent after this has no effect on the panel.
  continueEvent_ = continueButtonEvent == eContinue ? &Events::Game::GoToNextLevel
                                                    : &Events::Game::GoBackToMainMenu;
  if (continueLevelButton) {
    Korvane::Helper::UIHelper::RegisterButtonEvent(continueLevelButton.Get(), OnContinuePressed);
    // The listener holds a Ref and tests it, so a click that comes after the panel is gone does
    // nothing.
    Engine::Ref<DefaultEndLevelPanel> self(this);
    continueLevelButton->onClick.AddListener([self] {
      if (self) self->ContinuePressed();
    });
  }
  GlobalGameEvents::RegisterEvent(Events::Game::LevelFinished,
                                  GlobalEventCallback::Bind(this, &Panel::Open));
  registered_ = true;
}

void DefaultEndLevelPanel::OnClose() {
  if (triggerGlobalGameEventOnClose && continueEvent_)
    GlobalGameEvents::DispatchEvent(*continueEvent_, this);
}

void DefaultEndLevelPanel::OnDestroy() {
  // Nothing is undone unless OnPanelAwake got through its registration. The binding below names
  // the same object and method as there, so the two must change together.
  if (!registered_) return;
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelFinished,
                                    GlobalEventCallback::Bind(this, &Panel::Open));
  registered_ = false;
}

ENGINE_REGISTER_TYPE(DefaultEndLevelPanel, "DefaultEndLevelPanel") {
  Engine::RegisterEnumNames<DefaultEndLevelPanel::EContinueEvent>(
      {{"eContinue", 0}, {"eGoToMainMenu", 1}});
  t.Base<Panel>()
      .Field("continueLevelButton", &DefaultEndLevelPanel::continueLevelButton)
      .Field("continueButtonEvent", &DefaultEndLevelPanel::continueButtonEvent)
      .Field("triggerGlobalGameEventOnClose", &DefaultEndLevelPanel::triggerGlobalGameEventOnClose);
}

}  // namespace Korvane::UI::DefaultLevelMenu
