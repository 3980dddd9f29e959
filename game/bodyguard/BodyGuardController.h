// The player's character: the bodyguard walks in front of the star while the
// player holds the stick, stays inside a rectangle that travels with her and
// ends at the arch past her finish line, and holds fans back with two
// stretchable arm blockers. Pushing fans strains his biceps, which swell,
// redden and burst; power-ups add biceps and lengthen the arms.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/bodyguard/ArmCollider.h"
#include "game/level/KeyframeCurve.h"

namespace Engine {
class Animator;
class CharacterController;
}  // namespace Engine
namespace Korvane::Touch::Analog {
class TwoAxisAnalog;
}
class StarController;
class SweatUI;

class BodyGuardController : public Engine::Component {
 public:
  using ArmCollider = ::ArmCollider;

  // ---- movement and arms
  Engine::Ref<Korvane::Touch::Analog::TwoAxisAnalog> twoAxisAnalog;  // the scene's stick when unset
  float walkSpeed = 5;
  float walkSpeedWhenPush = 3;
  float rotationSpeed = 25;  // degrees per second
  Engine::Ref<Engine::Transform> followingCharacter;
  // Only the size matters: the rectangle is centred on x 0 and boundsOffset
  // ahead of the star every frame (rectangle y is world z).
  Engine::Rect movingBounds{-5, -1, 10, 20};
  float boundsOffset = 10;
  Engine::Ref<Engine::SceneObject> leftArmCollider;
  Engine::Ref<Engine::SceneObject> rightArmCollider;
  Engine::Ref<Engine::Transform> leftHandBone;
  Engine::Ref<Engine::Transform> rightHandBone;
  float armMoveDivider = 2.8f;
  float armIncrease = 0.7f;  // stretch per bicep gained
  float characterCenterOffset = 0;
  bool pushResistance = false;
  float angleForwardDetection = 86;
  float maxDistanceForTeleportation = 0.5f;
  Engine::Ref<Engine::SceneObject> leftHand;
  Engine::Ref<Engine::SceneObject> rightHand;

  // ---- biceps, strain and power-ups
  Engine::Ref<Engine::SceneObject> rightBicep;  // first bicep and template of its arm
  Engine::Ref<Engine::SceneObject> leftBicep;
  Engine::Ref<Engine::Transform> forearmLeft;  // parent of the arm's new biceps
  Engine::Ref<Engine::Transform> forearmRight;
  float powerPerBicep = 0;
  KeyframeCurve powerUpAnimationCurve;  // over [0, 1]
  float timePerBicep = 0;
  float maxScaleX = 0;
  float maxScaleZ = 0;
  float armAnimationOverlap = 0.5f;
  float animationMinimalDelay = 1;  // 0: timePerBicep * 1.5
  bool playAnimationAsSoonAsPossible = true;

  // ---- run-time state
  std::vector<ArmCollider> armColliders;  // left arm first
  float armsAngle = 0;                    // half-width of the push sector
  float currentWalkSpeed = 0;
  int pushingCharacterNumber = 0;
  float totalStrain = 0;      // strain per second added this frame
  bool closeContact = false;  // a pushed fan is right at the bodyguard this frame
  Engine::Ref<StarController> starController;
  Engine::Ref<Engine::Animator> animator;
  Engine::Ref<Engine::CharacterController> controller;
  Engine::Ref<SweatUI> sweatUI;
  std::vector<Engine::Ref<Engine::SceneObject>> leftBiceps;  // shoulder outwards
  std::vector<Engine::Ref<Engine::SceneObject>> rightBiceps;
  float currentStrain = 0;
  bool playingArmAnimation = false;

  void Move(float xAxis, float zAxis, float deltaTime);
  void StrechArm(float stretch);
  void ResetArm();
  // From the bodyguard to the left hand end; -1 before the arms exist.
  float GetArmLength() const;
  float AngleForwardDetection() const { return angleForwardDetection; }
  float MaxDistanceForTeleportation() const { return maxDistanceForTeleportation; }

  void SpawnBiceps();
  void RemoveBiceps();
  Engine::Routine ArmsCountdown(float powerUpTimer, int nbBiceps, bool timerOn);
  Engine::Routine ArmsScaleAnimation(float timePerBicep, float maxScaleX, float maxScaleZ);
  Engine::Routine PlayBicepsAnimation(Engine::Ref<Engine::SceneObject> rightBicebs,
                                      Engine::Ref<Engine::SceneObject> leftBiceps,
                                      float timePerBicep, float maxScaleX, float maxScaleZ);

  // Detection of pushed fans: fills pushingCharacterNumber, totalStrain and closeContact.
  void DetectPushing();
  // Swells or deflates the outermost biceps with this frame's totalStrain.
  void StrainStep(bool withCloseContact);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void ConfineToBounds();
  // Lets a waiting appearance sequence begin once this one has run long enough.
  void MaybeReleaseArms(float elapsed, float releaseDelay, int holder);

  int armAnimationHolder_ = 0;  // the appearance sequence that holds the arms
  int armAnimationCount_ = 0;
};
