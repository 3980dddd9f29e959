// The settings button: opens the settings menu and hides while it is open.
#pragma once

#include "Z_External/KorvaneFramework/ui/Panel.h"
#include "Z_External/KorvaneFramework/ui/UIHelper.h"

namespace Korvane::UI::DefaultLevelMenu {

class DefaultSettingsButtonPanel : public Panel {
 public:
  Engine::Ref<Engine::Button> settingsButton;
  Engine::Ref<Panel> settingsPanel;
  bool hideWhenSettingsMenuOpen = true;

  Korvane::Helper::UIHelper::ButtonEvent OnSettingsPressed;

  void OnDestroy() override;

 protected:
  virtual void SettingsPressed() {}
  void OnPanelStart() override;

 private:
  bool linked_ = false;
};

}  // namespace Korvane::UI::DefaultLevelMenu
