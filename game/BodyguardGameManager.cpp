#include "game/BodyguardGameManager.h"

#include "engine/scene/TypeRegistration.h"

void BodyguardGameManager::SingletonAwake() {
  currentLevelNumber = std::make_unique<Korvane::Data::PrefsInt>(levelPrefsKey, 1);
  FollowLevelNumber();
  IGameManager::SingletonAwake();
}

int BodyguardGameManager::GetLevelNumber() {
  return currentLevelNumber ? currentLevelNumber->value : IGameManager::GetLevelNumber();
}

void BodyguardGameManager::NextLevel() {
  if (!currentLevelNumber) return;
  currentLevelNumber->value += 1;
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
