/*
 * Turns four game-flow events into a list of outcomes. A level start stamps the game clock, a win
 * or loss makes an entry from the time since then and the star's life, and level loads after it
 * are counted until the next entry. The events arrive through callbacks bound to this object from
 * construction to destruction. GameSession::Step sets the frame number before each frame it runs,
 * so an entry carries the frame in which it came.
 */
#include "app/bodyguard/LevelOutcomes.h"

#include <cstdio>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/core/IGameManager.h"
#include "engine/core/Find.h"
#include "engine/core/Time.h"
#include "game/level/StarController.h"

namespace App {
namespace {
namespace Events = Korvane::Game::GlobalEvent;
using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
}  // namespace

std::string LevelOutcome::Line() const {
  char buf[128];
  if (won)
    std::snprintf(buf, sizeof buf, "level %d: won after %.1f s, life %d/%d", level,
                  static_cast<double>(seconds), life, maxLife);
  else
    std::snprintf(buf, sizeof buf, "level %d: lost after %.1f s", level,
                  static_cast<double>(seconds));
  return buf;
}

LevelOutcomes::LevelOutcomes() {
  GlobalGameEvents::RegisterEvent(Events::Game::StartLevel,
                                  GlobalEventCallback::Bind(this, &LevelOutcomes::OnStartLevel));
  GlobalGameEvents::RegisterEvent(Events::Game::LevelWin,
                                  GlobalEventCallback::Bind(this, &LevelOutcomes::OnLevelWin));
  GlobalGameEvents::RegisterEvent(Events::Game::LevelLose,
                                  GlobalEventCallback::Bind(this, &LevelOutcomes::OnLevelLose));
  GlobalGameEvents::RegisterEvent(Events::Game::LevelLoaded,
                                  GlobalEventCallback::Bind(this, &LevelOutcomes::OnLevelLoaded));
}

// Binds the same object and methods as the constructor; an entry left on the bus would call into a
// destroyed object.
LevelOutcomes::~LevelOutcomes() {
  GlobalGameEvents::UnregisterEvent(Events::Game::StartLevel,
                                    GlobalEventCallback::Bind(this, &LevelOutcomes::OnStartLevel));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelWin,
                                    GlobalEventCallback::Bind(this, &LevelOutcomes::OnLevelWin));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelLose,
                                    GlobalEventCallback::Bind(this, &LevelOutcomes::OnLevelLose));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelLoaded,
                                    GlobalEventCallback::Bind(this, &LevelOutcomes::OnLevelLoaded));
}

void LevelOutcomes::OnStartLevel() {
  // A second StartLevel in the same level (the level ignores it) keeps the first start.
  if (running_) return;
  running_ = true;
  startedAt_ = Engine::Time::time;
}

void LevelOutcomes::OnLevelWin() { Add(true); }
void LevelOutcomes::OnLevelLose() { Add(false); }
void LevelOutcomes::OnLevelLoaded() {
  // Loads before the first outcome do not count, so the first level's own load is not taken for
  // the game moving on.
  if (!outcomes_.empty()) ++loadsSinceOutcome_;
}

void LevelOutcomes::Add(bool won) {
  LevelOutcome o;
  o.level = Korvane::Game::IGameManager::IsValid()
                ? Korvane::Game::IGameManager::Instance()->GetLevelNumber()
                : 0;
  o.won = won;
  // A start at 12.5 and an end at 40 give 27.5 s; an outcome with no start before it gets 0.
  o.seconds = running_ ? Engine::Time::time - startedAt_ : 0;
  if (const StarController* star = Engine::FindObjectOfType<StarController>()) {
    o.life = star->lifePoint;
    o.maxLife = star->maxLifePoint;
  }
  o.frame = frame;
  running_ = false;
  // GameSession::FollowLastPanel reads a count above 0 as the panel having led on, so each outcome
  // starts from 0 again.
  loadsSinceOutcome_ = 0;
  outcomes_.push_back(o);
  if (print) {
    std::printf("%s\n", o.Line().c_str());
    std::fflush(stdout);
  }
}

}  // namespace App
