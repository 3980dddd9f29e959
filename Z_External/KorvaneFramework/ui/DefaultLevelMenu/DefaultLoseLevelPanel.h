// The lose panel: opens when the level is lost; its button restarts it.
#pragma once

#include "Z_External/KorvaneFramework/ui/Panel.h"
#include "Z_External/KorvaneFramework/ui/UIHelper.h"

namespace Korvane::UI::DefaultLevelMenu {

class DefaultLoseLevelPanel : public Panel {
 public:
  Engine::Ref<Engine::Button> restartLevelButton;
  bool triggerGlobalGameEventOnRestart = true;

  Korvane::Helper::UIHelper::ButtonEvent OnRestartPressed;

  void OnDestroy() override;

 protected:
  virtual void RestartPressed() {}
  void OnPanelAwake() override;
  void OnPanelStart() override;

 private:
  bool registered_ = false;
};

}  // namespace Korvane::UI::DefaultLevelMenu
