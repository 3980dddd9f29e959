/*
 * Referees one level by polling the star each frame and turning her flags into bus events. Start
 * finds the star, the player and the panel, subscribes to the events and holds the player still
 * until StartLevel arrives. Update reads isAlive and reachedPoint, and SetState dispatches
 * LevelLose or LevelWin, which come back to this class through its own handlers. The same Update
 * pushes the star's progress to the panel.
 */
#include "game/level/Level.h"

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistration.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/level/StarController.h"

using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;

void Level::Start() {
  playerController = Engine::FindObjectOfType<BodyGuardController>(false);
  starController = Engine::FindObjectOfType<StarController>(false);

  GlobalGameEvents::RegisterEvent(Events::Game::StartLevel,
                                  GlobalEventCallback::Bind(this, &Level::Event_StartLevel));
  GlobalGameEvents::RegisterEvent(Events::Game::LevelWin,
                                  GlobalEventCallback::Bind(this, &Level::Event_LevelWin));
  GlobalGameEvents::RegisterEvent(Events::Game::LevelLose,
                                  GlobalEventCallback::Bind(this, &Level::Event_LevelLose));
  GlobalGameEvents::RegisterEvent(Events::Game::LevelFinished,
                                  GlobalEventCallback::Bind(this, &Level::Event_LevelFinished));
  // Tells OnDestroy that there is something to unregister; a level destroyed before Start has
  // subscribed to nothing.
  registered_ = true;

  defaultLevelPanel =
      Engine::FindObjectOfType<Korvane::UI::DefaultLevelMenu::DefaultLevelPanel>(true);

  // Taken once, so progress is measured from where she stands now, and a ride in the car counts
  // towards it as well.
  if (StarController* star = starController.Get())
    startPos = star->transform()->position();
  else
    Engine::Debug::LogError("Level found no active StarController: the level cannot end",
                            sceneObject());
  if (!destinationTransform)
    Engine::Debug::LogError("Level has no destinationTransform: no progression is shown",
                            sceneObject());

  InitializeLevel();
}

void Level::InitializeLevel() { SetPlayerEnabled(false); }

void Level::SetPlayerEnabled(bool enabled) {
  // The player is looked up through the Ref on each call, so a scene without one simply skips the
  // switch.
  if (BodyGuardController* player = playerController.Get()) player->SetEnabled(enabled);
}

void Level::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  GlobalGameEvents::UnregisterEvent(Events::Game::StartLevel,
                                    GlobalEventCallback::Bind(this, &Level::Event_StartLevel));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelWin,
                                    GlobalEventCallback::Bind(this, &Level::Event_LevelWin));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelLose,
                                    GlobalEventCallback::Bind(this, &Level::Event_LevelLose));
  GlobalGameEvents::UnregisterEvent(Events::Game::LevelFinished,
                                    GlobalEventCallback::Bind(this, &Level::Event_LevelFinished));
}

void Level::Update() {
  if (StarController* star = starController.Get()) {
    // Lose first: a star dead at the finish line has lost.
    if (!star->isAlive) SetState(eLosed);
    // For a star who is both dead and at the finish, the call above has already made the state
    // final, so this one returns without effect.
    if (star->reachedPoint) SetState(eWon);
  }
  if (auto* panel = defaultLevelPanel.Get()) panel->UpdateSlider(GetCurrentProgression());
}

void Level::SetState(LevelState newState) {
  // eLosed and eWon are final, which also keeps Update, calling this in every later frame, from
  // dispatching the outcome again.
  if (newState == currentState || currentState == eLosed || currentState == eWon) return;
  // Stored before the dispatch, so handlers that run during it already see the final state.
  currentState = newState;
  if (newState == eLosed)
    GlobalGameEvents::DispatchEvent(Events::Game::LevelLose);
  else if (newState == eWon)
    GlobalGameEvents::DispatchEvent(Events::Game::LevelWin);
}

float Level::GetCurrentProgression() const {
  const StarController* star = starController.Get();
  if (!star || !destinationTransform) return 0;
  const Engine::Vec3 destination = destinationTransform->position();
  const Engine::Vec3 position = star->transform()->position();
  const float total = Engine::Mathf::Distance(destination, startPos);
  const float left = Engine::Mathf::Distance(destination, position);
  // A star that starts on the destination has nothing to walk: she is done
  // while she stays there and has made no progress once she leaves it.
  if (total < 1e-5f) return left < 1e-5f ? 1.0f : 0.0f;
  // With a total of 10 and 4 left this gives 0.6; if she is 12 away, further than at the start, it
  // gives -0.2.
  return 1 - left / total;
}

void Level::Event_StartLevel() {
  SetPlayerEnabled(true);
  if (StarController* star = starController.Get()) star->levelStarted = true;
  if (currentState != ePlaying && currentState != eLosed && currentState != eWon)
    currentState = ePlaying;
}

// A win is passed on as LevelFinished; a loss is not.
void Level::Event_LevelWin() { GlobalGameEvents::DispatchEvent(Events::Game::LevelFinished); }

void Level::Event_LevelFinished() { Engine::Debug::Log("Level Finished"); }

// Disabling the star as well as the player freezes the scene's two main actors where the loss
// found them.
void Level::Event_LevelLose() {
  SetPlayerEnabled(false);
  if (StarController* star = starController.Get()) star->SetEnabled(false);
}

ENGINE_REGISTER_TYPE(Level, "Level") {
  Engine::RegisterEnumNames<Level::LevelState>(
      {{"eWaiting", 0}, {"ePlaying", 1}, {"eLosed", 2}, {"eWon", 3}});
  t.Field("destinationTransform", &Level::destinationTransform);
}
