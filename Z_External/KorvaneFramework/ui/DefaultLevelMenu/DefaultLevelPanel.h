// The in-level panel: opens when the level starts, shows the progress slider
// with the level numbers, closes on a loss and, as set, on the win.
#pragma once

#include "Z_External/KorvaneFramework/core/GlobalEvent/GlobalEventStruct.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelSlider.h"
#include "Z_External/KorvaneFramework/ui/Panel.h"

namespace Korvane::UI::DefaultLevelMenu {

class DefaultLevelPanel : public Panel {
 public:
  enum ECloseEvent { eOnWin = 0, eOnFinish = 1, eNone = 2 };

  ECloseEvent closeWindowEvent = eNone;
  Engine::Ref<DefaultLevelSlider> levelSlider;
  bool automaticLevelNumber = true;

  void SetLevelNumber(int levelNumber);
  void UpdateSlider(float currentValue);
  void OnDestroy() override;

 protected:
  void OnPanelAwake() override;

 private:
  const Korvane::Game::GlobalEvent::GlobalEventStruct* closeEvent_ = nullptr;
  bool registered_ = false;
};

}  // namespace Korvane::UI::DefaultLevelMenu
