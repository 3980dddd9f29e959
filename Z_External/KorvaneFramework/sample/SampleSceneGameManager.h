// The sample's game manager: the persistent "SampleCurrentLevel" number and
// the level found in each loaded level scene.
#pragma once

#include <memory>

#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "Z_External/KorvaneFramework/data/PrefsInt.h"
#include "engine/core/Ref.h"

namespace Korvane::Sample {

class SampleLevel;

class SampleSceneGameManager : public Korvane::Game::IGameManager {
 public:
  bool clearPrefsOnStart = true;

  SampleLevel* CurrentLevel() const { return currentLevel_.Get(); }
  int GetLevelNumber() override;
  void NextLevel() override;
  void OnLevelLoaded() override;

 protected:
  void SingletonAwake() override;

 private:
  std::unique_ptr<Korvane::Data::PrefsInt> currentLevelNumber_;
  Engine::Ref<SampleLevel> currentLevel_;
};

}  // namespace Korvane::Sample
