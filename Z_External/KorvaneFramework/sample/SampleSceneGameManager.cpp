/*
 * Keeps the sample's level number in player prefs and gives it to the level found in each loaded
 * scene. SingletonAwake sets the number up, NextLevel advances and saves it, and OnLevelLoaded
 * passes it on. Until the number is set up, level 1 stands in.
 */
#include "Z_External/KorvaneFramework/sample/SampleSceneGameManager.h"

#include "Z_External/KorvaneFramework/core/LevelNumber.h"
#include "Z_External/KorvaneFramework/sample/SampleLevel.h"
#include "engine/core/Find.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Sample {

void SampleSceneGameManager::SingletonAwake() {
  // Wiped before the number is set up, so an earlier run's level does not carry over while
  // clearPrefsOnStart is set.
  if (clearPrefsOnStart) {
    Engine::PlayerPrefs::DeleteAll();
    Engine::PlayerPrefs::Save();
  }
  currentLevelNumber_ = std::make_unique<Korvane::Data::PrefsInt>("SampleCurrentLevel", 1);
  currentLevelNumber_->value =
      Game::LevelNumber::Repaired(currentLevelNumber_->VarName(), currentLevelNumber_->value);
  // Runs last, so the number is already repaired if the base class asks for it.
  IGameManager::SingletonAwake();
}

int SampleSceneGameManager::GetLevelNumber() {
  return currentLevelNumber_ ? currentLevelNumber_->value : 1;
}

void SampleSceneGameManager::NextLevel() {
  if (!currentLevelNumber_) return;
  currentLevelNumber_->value = Game::LevelNumber::Next(currentLevelNumber_->value);
  currentLevelNumber_->Save();
}

void SampleSceneGameManager::OnLevelLoaded() {
  currentLevel_ = Engine::FindObjectOfType<SampleLevel>(true);
  if (currentLevel_) currentLevel_->SetupLevel(GetLevelNumber());
}

ENGINE_REGISTER_TYPE(SampleSceneGameManager, "SampleSceneGameManager") {
  t.Base<Korvane::Game::IGameManager>().Field("clearPrefsOnStart",
                                              &SampleSceneGameManager::clearPrefsOnStart);
}

}  // namespace Korvane::Sample
