// The sample's level: builds a field of buildings from its level number,
// runs the cube through it and turns a touch or the distance into the
// level's outcome.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace Korvane::Touch::Analog {
class OneAxisAnalog;
}
namespace Korvane::UI::DefaultLevelMenu {
class DefaultLevelPanel;
}

namespace Korvane::Sample {

class SamplePlayerController;

class SampleLevel : public Engine::Component {
 public:
  enum LevelState { eWaiting = 0, ePlaying = 1, eLosed = 2, eWon = 3 };

  bool playEndingAnimation = true;
  // Indexed by level number, counting from 0, so level 1 takes the second entry.
  std::vector<Engine::Color> levelColors{Engine::Color::White(),
                                         Engine::Color::Red(),
                                         Engine::Color::Blue(),
                                         Engine::Color::Green(),
                                         Engine::Color(1, 0.92f, 0.016f, 1),
                                         Engine::Color(0, 1, 1, 1)};
  // Distance along z from the player's start, not a world position. Buildings are scattered up to
  // world z = levelWinDistance + 25, so the field goes on behind the finish.
  float levelWinDistance = 50;
  int buildingCount = 125;
  // Reach to each side of the centre line: 50 spreads the buildings from -50 to 50.
  float levelWidth = 50;
  // World z of the nearest possible building; it does not shift with the player's start.
  float buildingStartZOffset = 2;

  LevelState currentLevelState = eWaiting;
  // Overwritten by Generate, which derives it from currentLevelNumber.
  int levelSeed = 0;
  int currentLevelNumber = 1;
  Engine::Color currentLevelColor = Engine::Color::White();

  void SetupLevel(int levelNumber);
  void Win();
  void Lose();
  SamplePlayerController* player() const { return playerController_.Get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Event_StartLevel();
  void Event_EndingAnimation();
  Engine::Routine EndingAnimation();
  void Generate();

  // Set by Generate together with playerController_, whose object it is; empty until then.
  Engine::Ref<Engine::SceneObject> playerObject_;
  Engine::Ref<SamplePlayerController> playerController_;
  Engine::Ref<Korvane::Touch::Analog::OneAxisAnalog> oneAxisAnalog_;
  Engine::Ref<Korvane::UI::DefaultLevelMenu::DefaultLevelPanel> defaultLevelPanel_;
  float playerStartZPosition_ = 0;
  bool registered_ = false;
};

}  // namespace Korvane::Sample
