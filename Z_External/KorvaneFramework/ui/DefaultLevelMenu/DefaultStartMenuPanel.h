// The start menu: shown in the first level of a run (with its logo), it
// starts the level when it closes; in later levels it closes in its first
// frame, after the level and the fans have registered for the start.
#pragma once

#include "Z_External/KorvaneFramework/ui/Panel.h"
#include "Z_External/KorvaneFramework/ui/UIHelper.h"

namespace Korvane::UI::DefaultLevelMenu {

class DefaultStartMenuPanel : public Panel {
 public:
  static constexpr int kExecutionOrder = 100;

  Engine::Ref<Engine::Button> startLevelButton;
  Engine::Ref<Engine::SceneObject> logoObject;
  bool dispatchGlobalGameEvent = true;
  bool dispatchEventOnClose = true;
  bool showLogoOnlyFirstTime = true;
  bool showOnlyOnFirstLevelPlayed = true;

  Korvane::Helper::UIHelper::ButtonEvent OnStartPressed;

  static bool IsFirstTime() { return isFirstTime; }
  static void ResetFirstTime() { isFirstTime = true; }

 protected:
  virtual void StartPressed() {}
  void OnPanelAwake() override;
  void OnPanelStart() override;
  void OnClose() override;

 private:
  static inline bool isFirstTime = true;
};

}  // namespace Korvane::UI::DefaultLevelMenu
