/*
 * Passes game-flow events to an analytics handler, filtered by kind. SingletonAwake makes the
 * handler, subscribes to the event bus and installs itself as the game manager's level-end
 * reporter; OnDestroy undoes the last two. Bus events arrive at the Event_ methods, which look up
 * the level or score and call the public report methods. Those test the analyticsEvents mask and
 * forward to the handler, so direct callers are filtered in the same way.
 */
#include "Z_External/KorvaneFramework/managers/GameAnalyticsManager.h"

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/managers/BrimletAnalyticsHandler.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Manager::Analytics {
namespace {
using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;

void Note(const std::string& text) { Log::LogMsg(Log::eMsg, "AnalyticsHandler", text); }
}  // namespace

void GameAnalyticsManager::DefaultAnalyticsHandler::Initialize() { Note("Initialize()"); }
void GameAnalyticsManager::DefaultAnalyticsHandler::OnGameStarted() { Note("OnGameStarted()"); }
void GameAnalyticsManager::DefaultAnalyticsHandler::OnGameEnded(int score) {
  Note("Score(" + std::to_string(score) + ")");
}
void GameAnalyticsManager::DefaultAnalyticsHandler::OnLevelStart(int levelNumber) {
  Note("OnLevelStart(" + std::to_string(levelNumber) + ")");
}
void GameAnalyticsManager::DefaultAnalyticsHandler::OnLevelEnd(int levelNumber, bool isFinished) {
  Note("OnLevelEnd(" + std::to_string(levelNumber) + ", " + (isFinished ? "True" : "False") + ")");
}
void GameAnalyticsManager::DefaultAnalyticsHandler::CustomEvent(const std::string& eventName) {
  Note("CustomEvent(" + eventName + ")");
}

std::unique_ptr<AnalyticsHandler> GameAnalyticsManager::CreateHandler() {
  // A subclass may override this to supply another handler or return null. It is called from
  // SingletonAwake rather than a constructor, so the override is the one that runs.
  return std::make_unique<BrimletAnalyticsHandler>();
}

void GameAnalyticsManager::SingletonAwake() {
  // A handler given through SetHandler before this point is kept and initialised like one made
  // here.
  if (!handler_) handler_ = CreateHandler();
  if (!handler_) {
    Log::LogMsg(Log::eWarning, "GameAnalyticsManager",
                "Unable to initialize a valid handler, use a default Analytics Handler instead\n"
                "(There will be no handler events triggered)");
    handler_ = std::make_unique<DefaultAnalyticsHandler>();
  }
  // Done before subscribing, so the handler is initialised before a bus event can reach it.
  handler_->Initialize();
  if (registerToGameEvents) Register(true);
  // The game manager reports the finished level itself, with the number of
  // the level just played; this manager is where that report goes.
  Korvane::Game::IGameManager::SetLevelEndReporter(
      [self = Engine::Ref<GameAnalyticsManager>(this)](int level, bool completed) {
        // The reporter is held outside this object and may be called after it is destroyed, hence
        // the checked reference instead of a bare pointer.
        if (self) self->LevelEndEvent(level, completed);
      });
}

void GameAnalyticsManager::Register(bool on) {
  // One table serves both directions, so an event added here is also unregistered. The Event_
  // methods are virtual, and calling them through these pointers still reaches a subclass's
  // override.
  const std::pair<const Events::GlobalEventStruct*, void (GameAnalyticsManager::*)()> table[] = {
      {&Events::Game::StartGame, &GameAnalyticsManager::Event_OnGameStart},
      {&Events::Game::StartLevel, &GameAnalyticsManager::Event_OnLevelStart},
      {&Events::Game::LevelLose, &GameAnalyticsManager::Event_OnLevelLose},
      {&Events::Game::GoToNextLevel, &GameAnalyticsManager::Event_OnLevelEnd},
  };
  for (const auto& [event, method] : table) {
    const GlobalEventCallback cb = GlobalEventCallback::Bind(this, method);
    if (on)
      GlobalGameEvents::RegisterEvent(*event, cb);
    else
      GlobalGameEvents::UnregisterEvent(*event, cb);
  }
  registered_ = on;
}

void GameAnalyticsManager::OnDestroy() {
  // A duplicate that was not chosen and never registered must leave without touching anything, or
  // it would clear the reporter that the live manager installed.
  if (!IsChosenInstance() && !registered_) return;
  if (registerToGameEvents && registered_) {
    // The end of the game is reported here, as no bus event in the table stands for it. It goes
    // before the rest of the teardown, while the handler is still held.
    Event_OnGameEnd();
    Register(false);
  }
  Korvane::Game::IGameManager::SetLevelEndReporter(nullptr);
}

int GameAnalyticsManager::CurrentLevelNumber() {
  // Reports -1 when there is no game manager to ask.
  if (!Korvane::Game::IGameManager::IsValid()) return -1;
  return Korvane::Game::IGameManager::Instance()->GetLevelNumber();
}

void GameAnalyticsManager::GameStartEvent() {
  // The mask is tested bit by bit. With analyticsEvents at 3, game events (3 & 1) and level events
  // (3 & 2) pass, while custom events (3 & 4 = 0) are dropped. eAll has all three bits set.
  if (Passes(eGameEvents) && handler_) handler_->OnGameStarted();
}
void GameAnalyticsManager::GameEndEvent(int userScore) {
  if (Passes(eGameEvents) && handler_) handler_->OnGameEnded(userScore);
}
void GameAnalyticsManager::LevelStartEvent(int levelNumber) {
  if (Passes(eLevelEvents) && handler_) handler_->OnLevelStart(levelNumber);
}
void GameAnalyticsManager::LevelEndEvent(int levelNumber, bool completed) {
  if (Passes(eLevelEvents) && handler_) handler_->OnLevelEnd(levelNumber, completed);
}
void GameAnalyticsManager::CustomEvent(const std::string& customEvent) {
  if (Passes(eCustomEvents) && handler_) handler_->CustomEvent(customEvent);
}

void GameAnalyticsManager::Event_OnGameStart() { GameStartEvent(); }
void GameAnalyticsManager::Event_OnGameEnd() {
  // The game manager may already be gone when this runs during teardown, so the score falls back
  // to -1.
  const int score = Korvane::Game::IGameManager::IsValid()
                        ? Korvane::Game::IGameManager::Instance()->GetUserScore()
                        : -1;
  GameEndEvent(score);
}
void GameAnalyticsManager::Event_OnLevelStart() { LevelStartEvent(CurrentLevelNumber()); }
// A lost level is also a level end, told apart by the false flag.
void GameAnalyticsManager::Event_OnLevelLose() { LevelEndEvent(CurrentLevelNumber(), false); }
// A finished level is reported once: by the game manager, which knows the
// number of the level just played. Without one, this callback reports it.
void GameAnalyticsManager::Event_OnLevelEnd() {
  if (Korvane::Game::IGameManager::IsValid()) return;
  // Reached only without a game manager, so the level number sent is -1.
  LevelEndEvent(CurrentLevelNumber(), true);
}

ENGINE_REGISTER_TYPE(GameAnalyticsManager, "GameAnalyticsManager") {
  t.Field("dontDestroyOnLoad", &GameAnalyticsManager::dontDestroyOnLoad)
      .Field("analyticsEvents", &GameAnalyticsManager::analyticsEvents)
      .Field("registerToGameEvents", &GameAnalyticsManager::registerToGameEvents);
}

}  // namespace Korvane::Manager::Analytics
