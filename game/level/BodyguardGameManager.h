// The game's manager: the framework's game flow plus the persistent level
// number ("CurrentLevel"), which also picks the level scene from the list.
#pragma once

#include <memory>

#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "Z_External/KorvaneFramework/data/PrefsInt.h"

class BodyguardGameManager : public Korvane::Game::IGameManager {
 public:
  static constexpr const char* levelPrefsKey = "CurrentLevel";

  // The next level to play, from 1 to LevelNumber::max; null until the
  // manager is the chosen instance.
  std::unique_ptr<Korvane::Data::PrefsInt> currentLevelNumber;

  int GetLevelNumber() override;
  // Adds 1 to the level number (the last level stays the last) and saves it at once.
  void NextLevel() override;

 protected:
  void SingletonAwake() override;

 private:
  void FollowLevelNumber();
};
