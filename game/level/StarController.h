// The star the player protects: rides in with her car, walks to her starting
// point, then, once the level has started, to the finish line. Fans inside
// her trigger volume frighten her (and stop her when enough of them are
// there) and cost her life points over time; after the finish she walks to
// her final mark and turns to face its way.
#pragma once

#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

class CarController;
class CrowdCharacterController;
class SpriteTextureIndexer;
class ShakingEffect;
class ScalingEffect;
class BodyguardLevelPanel;

class StarController : public Engine::Component {
 public:
  // A fixed underlying type: scene files may name any number, which walks "Idle".
  enum e_startAnimTriggers : int { walkingStrut = 0, walkingStylish = 1, walkingRunway = 2 };
  enum EExpression { eHappy = 0, eAfraid = 1 };

  // Arrival tests measure the full distance; steps are horizontal.
  static constexpr float arrivalDistance = 0.2f;
  // Degrees between her forward direction and the final mark's that end the ending turn.
  static constexpr float endFacingTolerance = 3.0f;

  float speed = 0;
  Engine::Ref<Engine::Transform> startingPoint;
  Engine::Ref<Engine::Transform> finishLine;
  // Its position ends the ending walk, its forward direction is the way she finally faces.
  Engine::Ref<Engine::Transform> finishLevelTransform;
  Engine::Ref<Engine::Animator> animator;
  e_startAnimTriggers starWalkAnim = walkingStrut;
  Engine::Ref<CarController> carController;
  float endRotationSpeed = 0;
  std::string animTriggerString;
  int maxLifePoint = 3;
  float lifePointDuration = 2;
  float waitDurationBetweenLoseLife = 1;
  int stopWhenSurroundingCount = 1;
  float currentLifePointDuration = 0;
  bool isAlive = true;
  bool reachedPoint = false;
  bool levelStarted = false;
  bool introFinished = false;
  // Fans inside her trigger volume during the last physics step, one entry per collider.
  std::vector<Engine::Ref<CrowdCharacterController>> nearCharacters;
  Engine::Vec3 moveDirection{0};
  bool endAnimPlaying = false;
  Engine::Ref<SpriteTextureIndexer> feedbackTexture;
  Engine::Ref<ShakingEffect> shakingEffect;
  Engine::Ref<ScalingEffect> scalingEffect;
  bool disableDefaultStateEmoji = true;
  bool alwaysDisplayEmoji = true;
  bool displayAfterFirstSurrounding = true;
  bool hasBeenSurroundedOnce = false;
  float waitTimingBetweenLosePoint = 0;
  int lifePoint = 0;
  Engine::Ref<BodyguardLevelPanel> cachedLevelPanel;
  // Raised in the frame she loses a life point, with the points left (0 on
  // the last one), for what shows or plays her hurt; it changes nothing of hers.
  Korvane::CallbackList<int> OnLifePointLost;

  // Whether she is past the car: a star without a car is on foot from the start.
  bool CarArrived() const;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerStay(Engine::Collider* other) override;
  void Update() override;

 private:
  void SetExpression(EExpression expression);
  Engine::Vec3 GetMoveDirection(Engine::Vec3 currentDestination) const;
  void Move(float moveSpeed);
  std::string GetAnimTriggerString() const;
  Engine::Routine EndingAnim();

  void Step(Engine::Vec3 destination, float moveSpeed);
  void SetEffectsMagnitude(float magnitude);
  void SetAnimBool(const char* name, bool value);
  void SetWalkTrigger();
};
