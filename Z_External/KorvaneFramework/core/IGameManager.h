// The framework's game manager: turns the game-flow events of the bus into
// loading, replacing and reloading the level scene next to the main scene,
// and announces LevelLoaded (and StartLevel on request). Games derive their
// own manager and fill in the hooks.
#pragma once

#include <cassert>
#include <functional>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/core/LevelList.h"
#include "Z_External/KorvaneFramework/core/SingletonBehavior.h"

namespace Korvane::Game {

class IGameManager : public Utils::SingletonBehavior<IGameManager> {
 public:
  enum ESceneConfiguration { eSingleLevelLoop = 0, eLevelList = 1, eNone = 2 };

  bool autoConnectToEvents = true;
  bool autoStartLevelWhenGameStarted = false;
  bool callOnStartGameAutomatic = false;
  ESceneConfiguration sceneConfiguration = eSingleLevelLoop;
  bool reloadLevelSceneOnRestart = true;
  std::string levelSceneName = "LevelScene";
  LevelList levelSceneList;
  int levelSceneIndex = 0;

  ~IGameManager() override = 0;

  // The instance as the derived manager type, or null without a valid one.
  template <class T>
  static T* CastInstance() {
    if (!IsValid()) return nullptr;
    T* cast = dynamic_cast<T*>(Instance());
    assert(cast && "the game manager is not of the type asked for");
    return cast;
  }

  std::string GetSceneName() const;

  virtual int GetLevelNumber() { return -1; }
  virtual int GetUserScore() { return -1; }

  // How a finished level reaches analytics; the analytics manager sets this
  // while it exists. Unset, nothing is reported.
  static void SetLevelEndReporter(std::function<void(int levelNumber, bool completed)> reporter);

  void Start() override;
  // Final so that no derived manager can skip taking its callbacks off the
  // bus and the scene events; derived clean-up goes in SingletonDestroy or
  // the destructor.
  void OnDestroy() final;

  // Bus callbacks.
  void OnStartGame();
  void OnStartLevel();
  void OnRestartLevel();
  void OnNextLevel();

  // Hooks for the game's manager.
  virtual void StartLevel() {}
  virtual void RestartLevel() {}
  virtual void StartGame() {}
  virtual void NextLevel() {}
  virtual void OnStartGameManager() {}
  virtual void EndGame() {}
  virtual void OnLevelLoaded() {}

 protected:
  void SingletonAwake() override;
  void SingletonDestroy() override;

 private:
  void ConnectEvents();
  void DisconnectEvents();
  void PostStart();
  // Subscribes `then` to the next OnSceneLoaded, once.
  void WhenSceneLoaded(std::function<void()> then);
  void DropPendingLoads();

  struct PendingLoad {
    int id;
    Callback<> callback;
  };
  bool connected_ = false;
  int nextLoadId_ = 0;
  std::vector<PendingLoad> pendingLoads_;
};

}  // namespace Korvane::Game
