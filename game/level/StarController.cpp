/*
 * Runs the star from her arrival by car to her final pose. She is carried by the car, walks to
 * startingPoint, waits for Level to set levelStarted, then walks to finishLine while nearby fans
 * drain a countdown that costs her life points. Physics callbacks fill nearCharacters, and Update
 * reads it to drive the countdown, her expression, the effects and the panel before it calls Move.
 * The flags isAlive and reachedPoint carry the outcome to Level; once reachedPoint is set,
 * EndingAnim takes over her movement.
 */
#include "game/level/StarController.h"

#include <algorithm>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Slider.h"
#include "game/cosmetics/ScalingEffect.h"
#include "game/cosmetics/ShakingEffect.h"
#include "game/cosmetics/SpriteTextureIndexer.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/BodyguardLevelPanel.h"
#include "game/level/CarController.h"
#include "game/level/GameAudio.h"

namespace Mathf = Engine::Mathf;

// A star without a car counts as arrived, so the walk to startingPoint begins at once.
bool StarController::CarArrived() const {
  return !carController || carController->destinationReached;
}

std::string StarController::GetAnimTriggerString() const {
  switch (starWalkAnim) {
    case walkingStrut: return "WalkingStrut";
    case walkingStylish: return "WalkingStylish";
    case walkingRunway: return "WalkingRunway";
  }
  return "Idle";
}

void StarController::Start() {
  lifePoint = maxLifePoint;
  endAnimPlaying = false;
  introFinished = false;
  animTriggerString = GetAnimTriggerString();
  levelStarted = false;
  // A full countdown from the start: a star surrounded in her first frame
  // would otherwise lose a point at once.
  currentLifePointDuration = lifePointDuration;
  if (!carController)
    Engine::Debug::LogError("StarController has no carController: she starts on foot",
                            sceneObject());
  if (!finishLine)
    Engine::Debug::LogError("StarController has no finishLine: the level cannot be won",
                            sceneObject());
  cachedLevelPanel = Engine::FindObjectOfType<BodyguardLevelPanel>(true);
  if (BodyguardLevelPanel* panel = cachedLevelPanel.Get()) {
    panel->SetLifePoint(std::to_string(lifePoint));
    panel->SetMaxLifePoint(std::to_string(lifePoint));
    if (Engine::Slider* slider = panel->Slider()) {
      slider->maxValue = lifePointDuration;
      slider->SetValue(lifePointDuration);
    }
  }
}

// The list holds the fans of one physics step only: it is emptied here and refilled by the
// OnTriggerStay calls that follow. Without this, fans who had left would still count as near.
void StarController::FixedUpdate() { nearCharacters.clear(); }

void StarController::OnTriggerStay(Engine::Collider* other) {
  if (!other) return;
  if (auto* fan = other->sceneObject()->GetComponent<CrowdCharacterController>())
    nearCharacters.emplace_back(fan);
}

void StarController::Update() {
  const float dt = Engine::Time::deltaTime;
  if (waitTimingBetweenLosePoint > 0) waitTimingBetweenLosePoint -= dt;

  // Until the car stops she is pinned to its exit every frame. Move takes no step in that time,
  // because CarArrived is still false.
  if (carController && !carController->destinationReached && carController->passengerExit)
    transform()->SetPosition(carController->passengerExit->position());

  if (reachedPoint) {
    // EndingAnim raises endAnimPlaying as its first act, which keeps later frames from starting a
    // second routine.
    if (isAlive && !endAnimPlaying) StartRoutine(EndingAnim());
    return;
  }
  if (!isAlive) return;

  if (nearCharacters.empty()) {
    SetEffectsMagnitude(0);
    // One frame without fans restores the whole countdown; time spent surrounded does not add up
    // across separate encounters.
    currentLifePointDuration = lifePointDuration;
    SetExpression(eHappy);
    SetAnimBool("isScared", false);
  } else {
    hasBeenSurroundedOnce = true;
    SetAnimBool("isScared", true);
    // The countdown stands still during the pause after a loss. With lifePointDuration 2 and
    // waitDurationBetweenLoseLife 1, a star who stays surrounded loses a point about every 3
    // seconds.
    if (waitTimingBetweenLosePoint <= 0) currentLifePointDuration -= dt;
    if (currentLifePointDuration < 0) {
      waitTimingBetweenLosePoint = waitDurationBetweenLoseLife;
      --lifePoint;
      GameAudio::Play(GameAudio::eStarHurt);
      if (lifePoint <= 0)
        isAlive = false;
      else
        currentLifePointDuration = lifePointDuration;
      // Invoked after lifePoint and isAlive are updated, so listeners get the remaining count and
      // see a consistent star.
      OnLifePointLost.Invoke(lifePoint);
    }
    SetExpression(eAfraid);
    // Grows as the countdown runs out: 0.5 left of 2 gives 0.75. A duration of zero takes full
    // magnitude instead of dividing by it.
    SetEffectsMagnitude(lifePointDuration > 0 ? 1 - currentLifePointDuration / lifePointDuration
                                              : 1.0f);
  }

  Move(speed);

  if (BodyguardLevelPanel* panel = cachedLevelPanel.Get()) {
    panel->SetLifePoint(std::to_string(lifePoint));
    if (Engine::Slider* slider = panel->Slider()) slider->SetValue(currentLifePointDuration);
  }
}

// Handles two walks with one set of rules: to finishLine once the intro is over and the level has
// started, otherwise to startingPoint after the car has arrived. Between the two, with
// introFinished set but levelStarted not yet, she stands still.
void StarController::Move(float moveSpeed) {
  const Engine::Vec3 position = transform()->position();
  if (introFinished && levelStarted) {
    SetAnimBool("StopWalking", false);
    if (!finishLine) return;
    // This distance includes height, while Step moves her only on the ground plane, so the target
    // must lie within arrivalDistance of her own height for her to arrive.
    if (Mathf::Distance(position, finishLine->position()) <= arrivalDistance) {
      if (isAlive) reachedPoint = true;
      return;
    }
    if (!isAlive) return;
    // Updated before the crowd check, so moveDirection keeps pointing at the finish even while
    // fans hold her in place.
    moveDirection = GetMoveDirection(finishLine->position());
    // Fans below the limit do not slow her: with a limit of 3, two leave her at full speed and
    // three stop her.
    if (static_cast<int>(nearCharacters.size()) >= stopWhenSurroundingCount) return;
    Step(finishLine->position(), moveSpeed);
    return;
  }

  if (!CarArrived() || introFinished) return;
  if (!startingPoint) {
    // Nowhere to walk in to: she waits where the car left her.
    introFinished = true;
    SetAnimBool("StopWalking", true);
    return;
  }
  if (Mathf::Distance(position, startingPoint->position()) <= arrivalDistance) {
    introFinished = true;
    SetAnimBool("StopWalking", true);
    return;
  }
  moveDirection = GetMoveDirection(startingPoint->position());
  Step(startingPoint->position(), moveSpeed);
}

Engine::Vec3 StarController::GetMoveDirection(Engine::Vec3 currentDestination) const {
  Engine::Vec3 direction = currentDestination - transform()->position();
  direction.y = 0;
  return Mathf::Normalized(direction);
}

void StarController::Step(Engine::Vec3 destination, float moveSpeed) {
  const Engine::Vec3 position = transform()->position();
  const Engine::Vec3 direction = GetMoveDirection(destination);
  Engine::Vec3 flat = destination - position;
  flat.y = 0;
  // A step never carries her past the destination, so a long frame cannot
  // make her swing round it for ever.
  const float length = std::min(moveSpeed * Engine::Time::deltaTime, Mathf::Magnitude(flat));
  transform()->SetPosition(position + direction * length);
  SetWalkTrigger();
}

void StarController::SetExpression(EExpression expression) {
  SpriteTextureIndexer* emoji = feedbackTexture.Get();
  if (!emoji) return;
  int index = 0;
  SpriteTextureIndexer::EDisplaySettings setting = SpriteTextureIndexer::eForceDisplay;
  if (expression == eAfraid) {
    // The index rises as life falls: with maxLifePoint 3 it is 1 at full life and 3 on the last
    // point. Index 0 is left to the default happy state.
    index = maxLifePoint - lifePoint + 1;
  } else {
    if (displayAfterFirstSurrounding && !hasBeenSurroundedOnce) return;
    index = disableDefaultStateEmoji ? maxLifePoint - lifePoint + 1 : 0;
    // The happy state is requested in every frame without fans, so by default it asks for display
    // only on a change.
    setting = alwaysDisplayEmoji ? SpriteTextureIndexer::eForceDisplay
                                 : SpriteTextureIndexer::eDisplayOnlyIfChanged;
  }
  index = std::min(index, emoji->TexturesCount());
  emoji->SetTextureIndex(0, index, setting);
}

void StarController::SetEffectsMagnitude(float magnitude) {
  if (ShakingEffect* shake = shakingEffect.Get()) shake->shakingEffectMagnitude = magnitude;
  if (ScalingEffect* swell = scalingEffect.Get()) swell->scalingMagnitude = magnitude;
}

void StarController::SetAnimBool(const char* name, bool value) {
  if (Engine::Animator* a = animator.Get()) a->SetBool(name, value);
}

void StarController::SetWalkTrigger() {
  if (Engine::Animator* a = animator.Get()) a->SetTrigger(animTriggerString);
}

// Runs across frames, with each co_yield handing control back until the next: first the walk to
// finishLevelTransform, then the turn to its facing. The loops test the reference again after
// every yield, so losing the target ends them instead of dereferencing null.
Engine::Routine StarController::EndingAnim() {
  endAnimPlaying = true;
  if (!finishLevelTransform) {
    SetAnimBool("StopWalking", true);
    SetAnimBool("LevelWon", true);
    co_return;
  }
  while (finishLevelTransform &&
         Mathf::Distance(transform()->position(), finishLevelTransform->position()) >
             arrivalDistance) {
    Step(finishLevelTransform->position(), speed);
    co_yield nullptr;
  }
  SetAnimBool("StopWalking", true);
  SetAnimBool("LevelWon", true);
  // She turns one way only until the angle is within endFacingTolerance. A single frame's turn has
  // to stay below twice that tolerance to be sure of landing inside it.
  while (finishLevelTransform &&
         Mathf::Angle(transform()->forward(), finishLevelTransform->forward()) >
             endFacingTolerance) {
    transform()->Rotate(Engine::Vec3(0, endRotationSpeed * Engine::Time::deltaTime, 0),
                        Engine::Space::Self);
    co_yield nullptr;
  }
}

ENGINE_REGISTER_TYPE(StarController, "StarController") {
  Engine::RegisterEnumNames<StarController::e_startAnimTriggers>(
      {{"walkingStrut", 0}, {"walkingStylish", 1}, {"walkingRunway", 2}});
  // The minimum of 1 matters for stopWhenSurroundingCount: at 0 the check in Move would hold even
  // with no fans near, and she would never walk to the finish.
  t.Field("speed", &StarController::speed)
      .Field("startingPoint", &StarController::startingPoint)
      .Field("finishLine", &StarController::finishLine)
      .Field("finishLevelTransform", &StarController::finishLevelTransform)
      .Field("animator", &StarController::animator)
      .Field("starWalkAnim", &StarController::starWalkAnim)
      .Field("carController", &StarController::carController)
      .Field("endRotationSpeed", &StarController::endRotationSpeed)
      .Field("maxLifePoint", &StarController::maxLifePoint)
      .Min(1)
      .Field("lifePointDuration", &StarController::lifePointDuration)
      .Field("waitDurationBetweenLoseLife", &StarController::waitDurationBetweenLoseLife)
      .Field("stopWhenSurroundingCount", &StarController::stopWhenSurroundingCount)
      .Min(1)
      .Field("feedbackTexture", &StarController::feedbackTexture)
      .Field("shakingEffect", &StarController::shakingEffect)
      .Field("scalingEffect", &StarController::scalingEffect)
      .Field("disableDefaultStateEmoji", &StarController::disableDefaultStateEmoji)
      .Field("alwaysDisplayEmoji", &StarController::alwaysDisplayEmoji)
      .Field("displayAfterFirstSurrounding", &StarController::displayAfterFirstSurrounding);
}
