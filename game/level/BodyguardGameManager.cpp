#include "game/level/BodyguardGameManager.h"

#include "Z_External/KorvaneFramework/core/LevelNumber.h"
#include "engine/scene/TypeRegistration.h"

void BodyguardGameManager::SingletonAwake() {
  currentLevelNumber = std::make_unique<Korvane::Data::PrefsInt>(levelPrefsKey, 1);
  // A damaged or hand-edited store would name no scene (below 1) or
  // overflow the sums on the number (near the int limits). The repair stays
  // in memory: the next win saves a good number over it.
  currentLevelNumber->value =
      Korvane::Game::LevelNumber::Repaired(levelPrefsKey, currentLevelNumber->value);
  FollowLevelNumber();
  IGameManager::SingletonAwake();
}

int BodyguardGameManager::GetLevelNumber() {
  return currentLevelNumber ? currentLevelNumber->value : IGameManager::GetLevelNumber();
}

void BodyguardGameManager::NextLevel() {
  if (!currentLevelNumber) return;
  currentLevelNumber->value = Korvane::Game::LevelNumber::Next(currentLevelNumber->value);
  currentLevelNumber->Save();
  FollowLevelNumber();
}

void BodyguardGameManager::FollowLevelNumber() {
  // Level n plays the n-th scene of the list; the list's own rule wraps or
  // clamps numbers beyond its end.
  levelSceneIndex = GetLevelNumber() - 1;
}

ENGINE_REGISTER_TYPE(BodyguardGameManager, "BodyguardGameManager") {
  t.Base<Korvane::Game::IGameManager>();
}
