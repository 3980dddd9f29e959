// The settings menu: music, sounds and haptics switches, dispatched on the
// bus; the haptics switch shows whether haptics really are on. It is also
// the game's pause menu: game time stands still from the moment it starts
// opening until it has closed (its own transitions run on real time).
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
  bool pauseGameWhileOpen = true;

  void OnDisable() override;
  void OnDestroy() override;

 protected:
  void OnPanelAwake() override;
  void OnPanelStart() override;
  void OnClose() override;

 private:
  void PauseGame();
  void ResumeGame();
  void HapticsSwitched(bool isOn);
  void ShowHapticsState();
};

}  // namespace Korvane::UI::DefaultLevelMenu
