// The level progress slider with its current and next level-number labels;
// it moves at once or glides at a set speed.
#pragma once

#include <memory>

#include "Z_External/KorvaneFramework/ui/TextModifier.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Slider;
}

namespace Korvane::UI {

class DefaultLevelSlider : public Engine::Component {
 public:
  enum EUpdateType { eImmediate = 0, eLerp = 1 };

  EUpdateType updateType = eImmediate;
  Engine::Ref<Engine::Slider> slider;
  int levelDifference = 1;
  float updateSpeed = 1;
  Engine::Ref<Engine::SceneObject> currentLevelNumber;
  Engine::Ref<Engine::SceneObject> nextLevelNumber;

  void Awake() override;
  void SetLevelNumber(int levelNumber);
  void UpdateSlider(float newValue);
  int currentLevel() const { return currentLevel_; }

 private:
  Engine::Routine Lerp(float newValue);

  std::unique_ptr<TextModifier> currentLevelModifier_;
  std::unique_ptr<TextModifier> nextLevelModifier_;
  int currentLevel_ = 1;
  Engine::RoutineHandle lerp_;
};

}  // namespace Korvane::UI
