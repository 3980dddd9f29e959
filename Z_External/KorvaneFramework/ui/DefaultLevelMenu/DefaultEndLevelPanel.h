// The win panel: opens when the level is finished; closing it moves the game
// on to the next level (or back to the main menu).
#pragma once

#include "Z_External/KorvaneFramework/core/GlobalEvent/GlobalEventStruct.h"
#include "Z_External/KorvaneFramework/ui/Panel.h"
#include "Z_External/KorvaneFramework/ui/UIHelper.h"

namespace Korvane::UI::DefaultLevelMenu {

class DefaultEndLevelPanel : public Panel {
 public:
  enum EContinueEvent { eContinue = 0, eGoToMainMenu = 1 };

  Engine::Ref<Engine::Button> continueLevelButton;
  EContinueEvent continueButtonEvent = eContinue;
  bool triggerGlobalGameEventOnClose = true;

  Korvane::Helper::UIHelper::ButtonEvent OnContinuePressed;

  void OnDestroy() override;

 protected:
  virtual void ContinuePressed() {}
  void OnPanelAwake() override;
  void OnClose() override;

 private:
  const Korvane::Game::GlobalEvent::GlobalEventStruct* continueEvent_ = nullptr;
  bool registered_ = false;
};

}  // namespace Korvane::UI::DefaultLevelMenu
