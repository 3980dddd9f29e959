// Turns the bus's game-flow events into analytics reports (game start and
// end, level start and end, custom events) and hands them to a handler.
#pragma once

#include <memory>
#include <string>

#include "Z_External/KorvaneFramework/core/SingletonBehavior.h"
#include "Z_External/KorvaneFramework/managers/AnalyticsHandler.h"

namespace Korvane::Manager::Analytics {

class GameAnalyticsManager : public Korvane::Utils::SingletonBehavior<GameAnalyticsManager> {
 public:
  enum EAnalyticsDefaultType {
    None = 0,
    eGameEvents = 1,
    eLevelEvents = 2,
    eCustomEvents = 4,
    eAll = 2147483647
  };

  // Logs every call; used when no service handler can be made.
  class DefaultAnalyticsHandler : public AnalyticsHandler {
   public:
    void OnGameStarted() override;
    void OnGameEnded(int score) override;
    void OnLevelStart(int levelNumber) override;
    void OnLevelEnd(int levelNumber, bool isFinished) override;
    void CustomEvent(const std::string& eventName) override;
    void Initialize() override;
  };

  int analyticsEvents = eAll;
  bool registerToGameEvents = true;

  void GameStartEvent();
  void GameEndEvent(int userScore);
  void LevelStartEvent(int levelNumber);
  void LevelEndEvent(int levelNumber, bool completed);
  void CustomEvent(const std::string& customEvent);

  template <class T>
  T* Cast() {
    return dynamic_cast<T*>(this);
  }

  AnalyticsHandler* handler() const { return handler_.get(); }
  // For a build (or a test) that supplies its own service handler.
  void SetHandler(std::unique_ptr<AnalyticsHandler> h) { handler_ = std::move(h); }

  void OnDestroy() override;

  virtual void Event_OnGameStart();
  virtual void Event_OnGameEnd();
  virtual void Event_OnLevelStart();
  virtual void Event_OnLevelEnd();
  virtual void Event_OnLevelLose();

 protected:
  void SingletonAwake() override;

  // Makes the publisher's handler; null when none is available.
  virtual std::unique_ptr<AnalyticsHandler> CreateHandler();

 private:
  bool Passes(int flag) const { return (analyticsEvents & flag) != 0; }
  static int CurrentLevelNumber();
  void Register(bool on);

  std::unique_ptr<AnalyticsHandler> handler_;
  bool registered_ = false;
};

}  // namespace Korvane::Manager::Analytics
