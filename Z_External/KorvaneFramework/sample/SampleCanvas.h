// A developer's test canvas for the sample: keys force a win, a loss and a
// reset of the menus.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace Korvane::UI::DefaultLevelMenu {
class DefaultLevelPanel;
class DefaultLevelNumberPanel;
class DefaultStartMenuPanel;
}  // namespace Korvane::UI::DefaultLevelMenu

namespace Korvane::Sample {

class SampleCanvas : public Engine::Component {
 public:
  enum ECurrentState { eWaiting = 0, ePlaying = 1, eLose = 2, eWin = 3, eFinished = 4, eFinal = 5 };

  Engine::KeyCode winKey = Engine::KeyCode::W;
  Engine::KeyCode loseKey = Engine::KeyCode::L;
  Engine::KeyCode resetKey = Engine::KeyCode::R;
  bool triggerFinishLevelOnWin = true;
  int currentLevelNumber = 1;
  bool updateSlider = true;
  float updateDuration = 1;
  ECurrentState currentState = eWaiting;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Event_OnStartLevel();
  void Event_Final();
  Engine::Routine SliderRoutine();

  Engine::Ref<Korvane::UI::DefaultLevelMenu::DefaultLevelPanel> levelPanel_;
  Engine::Ref<Korvane::UI::DefaultLevelMenu::DefaultLevelNumberPanel> levelNumberPanel_;
  bool registered_ = false;
};

}  // namespace Korvane::Sample
