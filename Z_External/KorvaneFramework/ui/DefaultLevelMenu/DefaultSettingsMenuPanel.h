// The settings menu: music, sounds and haptics switches, dispatched on the
// bus; the haptics switch shows whether haptics really are on.
#pragma once

#include "Z_External/KorvaneFramework/ui/IToggle.h"
#include "Z_External/KorvaneFramework/ui/Panel.h"

namespace Korvane::UI::DefaultLevelMenu {

class DefaultSettingsMenuPanel : public Panel {
 public:
  Engine::Ref<Toggle::IToggle> soundsToggle;
  Engine::Ref<Toggle::IToggle> musicToggle;
  Engine::Ref<Toggle::IToggle> hapticsToggle;
  bool disableButtonsOnMissingFeatures = true;

 protected:
  void OnPanelStart() override;

 private:
  void HapticsSwitched(bool isOn);
  void ShowHapticsState();
};

}  // namespace Korvane::UI::DefaultLevelMenu
