// The level of a level scene: starts with the StartLevel event, lets the
// bodyguard move only while it runs, turns the star's fate into LevelLose or
// LevelWin (the first outcome stays) and feeds the in-level panel with the
// star's progress along the carpet.
#pragma once

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelPanel.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class StarController;
class BodyGuardController;

class Level : public Engine::Component {
 public:
  enum LevelState : int { eWaiting = 0, ePlaying = 1, eLosed = 2, eWon = 3 };

  Engine::Ref<StarController> starController;
  Engine::Ref<BodyGuardController> playerController;
  // The finish line the star walks to.
  Engine::Ref<Engine::Transform> destinationTransform;
  Engine::Ref<Korvane::UI::DefaultLevelMenu::DefaultLevelPanel> defaultLevelPanel;
  Engine::Vec3 startPos{0};
  LevelState currentState = eWaiting;

  // How far the star has come from her start towards the destination: 0 at
  // the start, 1 at the destination, not clamped.
  float GetCurrentProgression() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Event_StartLevel();
  void Event_LevelWin();
  void Event_LevelFinished();
  void Event_LevelLose();

 private:
  void InitializeLevel();
  void SetState(LevelState newState);
  void SetPlayerEnabled(bool enabled);

  bool registered_ = false;
};
