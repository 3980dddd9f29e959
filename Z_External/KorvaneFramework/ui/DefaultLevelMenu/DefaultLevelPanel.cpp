/*
 * Opens the in-level panel on StartLevel and force-closes it on LevelLose, and also on LevelWin or
 * LevelFinished when closeWindowEvent asks for that. Level numbers and progress go straight on to
 * the slider, if there is one. What OnPanelAwake registers, OnDestroy takes back.
 */
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelPanel.h"

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::UI::DefaultLevelMenu {
using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;

void DefaultLevelPanel::OnPanelAwake() {
  // With eNone closeEvent_ stays null, which tells OnDestroy that there is no closing event to
  // take back.
  if (closeWindowEvent != eNone) {
    closeEvent_ =
        closeWindowEvent == eOnWin ? &Events::Game::LevelWin : &Events::Game::LevelFinished;
    GlobalGameEvents::RegisterEvent(*closeEvent_,
                                    GlobalEventCallback::Bind(this, &Panel::ForceClosePanel));
  }
  // The number is fetched once, here; a later change reaches the slider only through another
  // SetLevelNumber call.
  if (automaticLevelNumber && Korvane::Game::IGameManager::IsValid())
    SetLevelNumber(Korvane::Game::IGameManager::Instance()->GetLevelNumber());
  GlobalGameEvents::RegisterEvent(Events::Game::StartLevel,
                                  GlobalEventCallback::Bind(this, &Panel::Open));
  GlobalGameEvents::RegisterEvent(Events::Game::LevelLose,
                                  GlobalEventCallback::Bind(this, &Panel::ForceClosePanel));
  registered_ = true;
}

void DefaultLevelPanel::OnDestroy() {
  if (!registered_) return;
  // Goes by the event that was really registered, not by closeWindowEvent, which is a public field
  // and may have changed since OnPanelAwake.
  if (closeEvent_)
    GlobalGameEvents::UnregisterEvent(*closeEvent_,
                                      GlobalEventCallback::Bind(this, &Panel::ForceClosePanel));
  GlobalGameEvents::UnregisterEvent(Events::Game::StartLevel,
                                    GlobalEventCallback::Bind(this, &Panel::Open));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelLose,
                                    GlobalEventCallback::Bind(this, &Panel::ForceClosePanel));
  // Cleared so that a second call would return at the top.
  registered_ = false;
}

void DefaultLevelPanel::SetLevelNumber(int levelNumber) {
  if (levelSlider) levelSlider->SetLevelNumber(levelNumber);
}

// The value is passed on unscaled; the slider sets its own range to 0 to 1 in its Awake, so
// progress is given as a fraction, 0.5 for halfway.
void DefaultLevelPanel::UpdateSlider(float currentValue) {
  if (levelSlider) levelSlider->UpdateSlider(currentValue);
}

ENGINE_REGISTER_TYPE(DefaultLevelPanel, "DefaultLevelPanel") {
  Engine::RegisterEnumNames<DefaultLevelPanel::ECloseEvent>(
      {{"eOnWin", 0}, {"eOnFinish", 1}, {"eNone", 2}});
  t.Base<Panel>()
      .Field("closeWindowEvent", &DefaultLevelPanel::closeWindowEvent)
      .Field("levelSlider", &DefaultLevelPanel::levelSlider)
      .Field("automaticLevelNumber", &DefaultLevelPanel::automaticLevelNumber);
}

}  // namespace Korvane::UI::DefaultLevelMenu
