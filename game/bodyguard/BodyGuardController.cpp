/*
 * Moves the bodyguard by an analog stick and keeps him inside a rectangle that travels with the
 * star, while fans in front of him slow him down and strain his biceps. Each update detects the
 * pushing, applies the strain, moves him and then confines him, and the hand bones are pinned in
 * the late update. Power-ups run as routines that lengthen the arms and add biceps in pairs; too
 * much strain or the end of a timer takes a pair away. The update and the routines share the two
 * bicep lists, ordered from the shoulder outwards, and the current strain.
 */
#include "game/bodyguard/BodyGuardController.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/input/TwoAxisAnalog.h"
#include "engine/animation/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/TypeRegistration.h"
#include "game/bodyguard/BodyguardBicep.h"
#include "game/bodyguard/SweatUI.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/GameAudio.h"
#include "game/level/StarController.h"

using Engine::Vec3;

namespace {

// Below this squared horizontal distance a pushed fan is pressed against the bodyguard.
constexpr float kCloseContactSqrDistance = 1.5f;
// What the timed power-up takes back per bicep, whatever armIncrease is.
constexpr float kTimedBicepShrink = 0.8f;
// How far past her finish line he may walk: far enough that fans held back
// by his arms stay out of her reach (1.3 around her) while she takes her last
// steps to the line, and no farther than the levels' arches, which stand
// this far past it.
constexpr float kPastFinishLine = 1.5f;

// Null stands for both an empty reference and an object without the component, so callers need a
// single check.
BodyguardBicep* BicepOf(const Engine::Ref<Engine::SceneObject>& o) {
  return o ? o->GetComponent<BodyguardBicep>() : nullptr;
}

}  // namespace

void BodyGuardController::Start() {
  controller = GetComponent<Engine::CharacterController>();
  animator = GetComponent<Engine::Animator>();

  rightBiceps.clear();
  leftBiceps.clear();
  if (rightBicep && leftBicep) {
    // The authored biceps are the first entries and stay there: RemoveBiceps takes nothing from an
    // arm that has only one.
    rightBiceps.push_back(rightBicep);
    leftBiceps.push_back(leftBicep);
  } else if (rightBicep || leftBicep) {
    // The strain step works on pairs: one arm's bicep alone cannot be used.
    Engine::Debug::LogError("<BodyGuardController>Only one of rightBicep and leftBicep is set",
                            sceneObject());
  }

  armColliders.clear();
  // The left arm must come first, because GetArmLength measures to the hand end of entry 0.
  armColliders.emplace_back(leftArmCollider.Get(), leftHandBone.Get(), true, armMoveDivider);
  armColliders.emplace_back(rightArmCollider.Get(), rightHandBone.Get(), false, armMoveDivider);

  sweatUI = GetComponentInChildren<SweatUI>(true);

  if (leftHand) {
    Vec3 toHand = leftHand->transform()->position() - transform()->position();
    toHand.y = 0;
    // DetectPushing counts only fans within this angle of his facing. It is measured once, on the
    // ground plane, so stretching the arms later does not change it.
    armsAngle = Engine::Mathf::Angle(transform()->forward(), toHand);
  } else {
    Engine::Debug::LogWarning("<BodyGuardController>No leftHand: nothing will count as pushed",
                              sceneObject());
  }

  currentStrain = 0;
  if (followingCharacter)
    starController = followingCharacter->sceneObject()->GetComponent<StarController>();
  else
    Engine::Debug::LogWarning(
        "<BodyGuardController>No followingCharacter: the bodyguard is not confined", sceneObject());

  // The stick lives in the main scene, which a level scene cannot reference.
  if (!twoAxisAnalog.WasSet())
    twoAxisAnalog = Engine::FindObjectOfType<Korvane::Touch::Analog::TwoAxisAnalog>();
}

void BodyGuardController::Update() {
  // Once the star has reached her point nothing below runs: no strain, no movement and no
  // confinement. The winning animation also needs her to be alive.
  if (StarController* star = starController.Get(); star && star->reachedPoint) {
    if (star->isAlive && animator) animator->SetBool("levelWin", true);
    return;
  }

  // Both values are reset every frame because DetectPushing changes them only when it finds fans.
  // It must run before StrainStep and Move, which use the results.
  currentWalkSpeed = walkSpeed;
  closeContact = false;
  if (pushResistance) {
    DetectPushing();
    StrainStep(closeContact);
  }

  const Vec3 before = transform()->position();
  if (twoAxisAnalog && twoAxisAnalog->IsInterracting()) {
    const Engine::Vec2 value = twoAxisAnalog->GetAnalogValue();
    Move(value.x, value.y, Engine::Time::deltaTime);
  }
  ConfineToBounds();
  // Compared after the confinement, so a step that the bounds take back entirely does not count as
  // walking.
  if (animator) animator->SetBool("isWalking", transform()->position() != before);
}

void BodyGuardController::LateUpdate() {
  for (ArmCollider& arm : armColliders) arm.PinHand();
}

void BodyGuardController::DetectPushing() {
  totalStrain = 0;
  pushingCharacterNumber = 0;
  if (sweatUI) sweatUI->ActivateSweat(-1);

  // Longer arms widen the search. Without a hand end the length is -1 and no fan is counted.
  const float radius = GetArmLength();
  if (radius > 0) {
    const Vec3 origin = transform()->position();
    const Vec3 forward = transform()->forward();
    const Vec3 centre = origin + Vec3(0, characterCenterOffset, 0);
    for (Engine::Collider* c : Engine::Physics::OverlapSphere(centre, radius)) {
      const auto* fan = c->sceneObject()->GetComponent<CrowdCharacterController>();
      if (!fan) continue;
      Vec3 d = fan->transform()->position() - origin;
      d.y = 0;
      // A fan exactly at the limit is left out: with the hand at 70 degrees, one at 69 counts and
      // one at 70 does not.
      if (Engine::Mathf::Angle(forward, d) >= armsAngle) continue;
      ++pushingCharacterNumber;
      totalStrain += fan->pushingResistance;
      // The limit is a squared distance, so contact begins at about 1.22 units. One such fan is
      // enough.
      if (Engine::Mathf::SqrMagnitude(d) < kCloseContactSqrDistance) closeContact = true;
    }
  }
  // A single counted fan slows him, close or not; strain on the biceps also needs close contact.
  if (pushingCharacterNumber >= 1) currentWalkSpeed = walkSpeedWhenPush;
  GameAudio::Pressing(pushingCharacterNumber);
}

void BodyGuardController::StrainStep(bool withCloseContact) {
  // Without a pair of biceps there is nothing to swell or burst, so only the sweat reacts.
  if (rightBiceps.empty() || leftBiceps.empty()) {
    if (withCloseContact && sweatUI) sweatUI->ActivateSweat(totalStrain);
    return;
  }
  // Only the outermost pair carries the strain.
  BodyguardBicep* l = BicepOf(leftBiceps.back());
  BodyguardBicep* r = BicepOf(rightBiceps.back());
  // Strain of zero power bursts at once rather than dividing by zero.
  auto swelling = [this] {
    if (powerPerBicep <= 0) return currentStrain > 0 ? 1.0f : 0.0f;
    // With powerPerBicep at 10, a strain of 4 gives 0.4, and anything from 10 upwards gives 1.
    return Engine::Mathf::Clamp01(currentStrain / powerPerBicep);
  };
  auto recolour = [&](float t) {
    if (!l) return;
    // Both arms redden towards the left bicep's strain colour.
    l->SetTint(Engine::Mathf::Lerp(l->defaultColor, l->strainColor, t));
    if (r) r->SetTint(Engine::Mathf::Lerp(r->defaultColor, l->strainColor, t));
  };

  if (withCloseContact) {
    if (sweatUI) sweatUI->ActivateSweat(totalStrain);
    // The last pair cannot burst: with one bicep left on an arm the strain is held at 0 and the
    // pushing shows as sweat alone.
    if (leftBiceps.size() <= 1 || rightBiceps.size() <= 1) {
      currentStrain = 0;
      return;
    }
    if (l) l->inflating = true;
    if (r) r->inflating = true;
    // All counted fans add to the strain, not just the close ones. Two fans with a resistance of
    // 1.5 each add 3 per second.
    currentStrain += Engine::Time::deltaTime * totalStrain;
    const float t = swelling();
    if (l)
      l->SetScale(Engine::Mathf::Lerp(l->RestScale(), l->SwollenScale(maxScaleX, maxScaleZ), t));
    if (r)
      r->SetScale(Engine::Mathf::Lerp(r->RestScale(), r->SwollenScale(maxScaleX, maxScaleZ), t));
    recolour(t);
    GameAudio::Straining(t);
    // The particles come before the removal because they belong to the biceps about to be
    // destroyed. The arms then lose the same armIncrease that a gained pair adds, and the next
    // pair starts without strain.
    if (currentStrain > powerPerBicep) {
      currentStrain = 0;
      if (l) l->ActivateParticles();
      if (r) r->ActivateParticles();
      RemoveBiceps();
      StrechArm(-armIncrease);
    }
    return;
  }

  // The strain is not lowered when contact ends, so the colour stays where it was and the next
  // contact continues from there.
  recolour(swelling());
  if (l && r && l->inflating && r->inflating) {
    r->SetDeflating(false);
    l->SetDeflating(false);
  }
}

void BodyGuardController::ConfineToBounds() {
  StarController* star = starController.Get();
  if (!star) return;
  // The rectangle follows her along z but is centred on x = 0. With her at z 10, an offset of 5
  // and a height of 20, he may stand from z 5 to 25; a finish line at 20 cuts the far edge to
  // 21.5.
  const float centreZ = star->transform()->position().z + boundsOffset;
  const float halfWidth = movingBounds.width * 0.5f;
  const float halfHeight = movingBounds.height * 0.5f;
  // The rectangle reaches up to 20 units ahead of her, past the finish arch
  // and off the carpet's far end once she nears it: he stops under the arch.
  float farZ = centreZ + halfHeight;
  if (const Engine::Transform* finish = star->finishLine.Get())
    farZ = std::min(farZ, finish->position().z + kPastFinishLine);
  Vec3 p = transform()->position();
  const Vec3 before = p;
  // std::clamp needs its low bound no greater than the high one, so the width must not be
  // negative.
  p.x = std::clamp(p.x, -halfWidth, halfWidth);
  if (p.z > farZ) p.z = farZ;
  // Applied last, so the near edge wins if the finish line brings the far edge behind it.
  if (p.z < centreZ - halfHeight) p.z = centreZ - halfHeight;
  if (p != before) transform()->SetPosition(p);
}

void BodyGuardController::Move(float xAxis, float zAxis, float deltaTime) {
  // The stick's deflection scales the speed: half way at a walk speed of 4 gives 2 units per
  // second.
  const Vec3 velocity = Vec3(xAxis, 0, zAxis) * currentWalkSpeed;
  if (Engine::CharacterController* mover = controller.Get(); mover && mover->IsEnabled()) {
    // The mover stops at walls, so it takes the step instead of the transform.
    mover->Move(velocity * deltaTime);
  } else {
    transform()->SetPosition(transform()->position() + velocity * deltaTime);
  }
  // A stick held at its very centre keeps the current facing.
  if (Engine::Mathf::SqrMagnitude(velocity) <= 1e-12f) return;
  // The velocity has no y part, so he stays upright as he turns, by at most rotationSpeed *
  // deltaTime in a frame.
  const Engine::Quat target = Engine::Mathf::LookRotation(velocity, Vec3(0, 1, 0));
  transform()->SetRotation(
      Engine::Mathf::RotateTowards(transform()->rotation(), target, rotationSpeed * deltaTime));
}

// Both arms take the same signed change, which keeps their lengths alike. Before Start the list is
// empty and the call does nothing.
void BodyGuardController::StrechArm(float stretch) {
  for (ArmCollider& arm : armColliders) arm.Stretch(stretch);
}

void BodyGuardController::ResetArm() {
  for (ArmCollider& arm : armColliders) arm.Reset();
}

// Distance from his position to the left hand end, used for both arms, or -1 when it cannot be
// measured. The height difference is part of it.
float BodyGuardController::GetArmLength() const {
  if (armColliders.size() < 2) return -1;
  const Engine::Transform* hand = armColliders[0].GetHandTransform();
  if (!hand) return -1;
  return Engine::Mathf::Distance(transform()->position(), hand->position());
}

// ------------------------------------------------------------------ biceps

void BodyGuardController::SpawnBiceps() {
  BodyguardBicep* r = rightBiceps.empty() ? nullptr : BicepOf(rightBiceps.back());
  BodyguardBicep* l = leftBiceps.empty() ? nullptr : BicepOf(leftBiceps.back());
  if (!r || !l || !rightBicep || !leftBicep) {
    // Both arms or neither: the lists must stay the same length.
    Engine::Debug::LogError("<BodyGuardController>Cannot add biceps: an arm has no bicep",
                            sceneObject());
    return;
  }
  // The outermost bicep of each arm does the spawning and is given the authored bicep and the
  // forearm.
  Engine::SceneObject* newRight = r->SpawnBicep(rightBicep.Get(), forearmRight.Get());
  Engine::SceneObject* newLeft = l->SpawnBicep(leftBicep.Get(), forearmLeft.Get());
  // The new bicep goes to the end of its list, where the strain and RemoveBiceps look for the
  // outermost one.
  if (newRight) rightBiceps.emplace_back(newRight);
  if (newLeft) leftBiceps.emplace_back(newLeft);
}

// Takes the outermost bicep off both arms and shows the hand of what remains: his own hands when
// the first pair is left, otherwise the hand of the new outermost bicep. From three per arm, the
// second one's hand appears. With one on either arm, or two against three, nothing happens.
void BodyGuardController::RemoveBiceps() {
  auto popOutermost = [](std::vector<Engine::Ref<Engine::SceneObject>>& arm) {
    Engine::Destroy(arm.back().Get());
    arm.pop_back();
  };
  auto showHand = [](Engine::SceneObject* hand) {
    if (hand) hand->SetActive(true);
  };
  if (leftBiceps.size() == 2 && rightBiceps.size() == 2) {
    popOutermost(leftBiceps);
    popOutermost(rightBiceps);
    showHand(leftHand.Get());
    showHand(rightHand.Get());
  } else if (leftBiceps.size() > 2 && rightBiceps.size() > 2) {
    popOutermost(leftBiceps);
    if (BodyguardBicep* l = BicepOf(leftBiceps.back())) showHand(l->hand.Get());
    popOutermost(rightBiceps);
    if (BodyguardBicep* r = BicepOf(rightBiceps.back())) showHand(r->hand.Get());
  }
}

// Adds nbBiceps pairs, one per timePerBicep. With timerOn it then waits powerUpTimer seconds and
// makes as many removals at the same pace; without it the gain stays.
Engine::Routine BodyGuardController::ArmsCountdown(float powerUpTimer, int nbBiceps, bool timerOn) {
  // Picked up before the level let him start: the arms and biceps do not exist yet.
  while (!IsStarted()) co_yield nullptr;
  float timer = 0;
  for (int gained = 0; gained < nbBiceps;) {
    timer += Engine::Time::deltaTime;
    // The time left over is dropped, so the pace depends on the frame length: at 0.5 s per bicep
    // and frames of 0.2 s, each one takes 0.6 s.
    if (timer > timePerBicep) {
      timer = 0;
      ++gained;
      // Started without waiting for it: the blockers lengthen in this frame, while the new pair
      // appears only after the wave along the existing ones.
      StartRoutine(ArmsScaleAnimation(timePerBicep, maxScaleX, maxScaleZ));
      currentStrain = 0;
      StrechArm(armIncrease);
    }
    co_yield nullptr;
  }
  if (!timerOn) co_return;

  for (float held = 0; held < powerUpTimer;) {
    held += Engine::Time::deltaTime;
    co_yield nullptr;
  }

  timer = 0;
  for (int lost = 0; lost < nbBiceps;) {
    timer += Engine::Time::deltaTime;
    if (timer > timePerBicep) {
      timer = 0;
      ++lost;
      RemoveBiceps();
      StrechArm(-kTimedBicepShrink);
    }
    co_yield nullptr;
  }
}

// Lets the next arm animation begin before this one has ended. The holder number guards a hold
// that has passed on: once animation 1 has released the arms and animation 2 has taken them, later
// calls from 1 change nothing.
void BodyGuardController::MaybeReleaseArms(float elapsed, float releaseDelay, int holder) {
  if (elapsed > releaseDelay && playAnimationAsSoonAsPossible && playingArmAnimation &&
      armAnimationHolder_ == holder) {
    playingArmAnimation = false;
    armAnimationHolder_ = 0;
  }
}

// Plays one gain of a pair, waiting its turn while another animation holds the arms. The
// parameters hide the fields of the same names, so a running animation keeps the timing and scales
// it was started with.
Engine::Routine BodyGuardController::ArmsScaleAnimation(float timePerBicep, float maxScaleX,
                                                        float maxScaleZ) {
  while (playingArmAnimation) co_yield nullptr;
  // There is no yield between the end of the wait and this line, so only one of several waiting
  // routines gets through.
  playingArmAnimation = true;
  const int holder = ++armAnimationCount_;
  armAnimationHolder_ = holder;

  float elapsed = 0;
  // With 0.4 s per bicep and an overlap of 0.25, the next pair starts after 0.3 s, while the
  // previous one still has 0.1 s to play.
  const float duration = timePerBicep * (1 - armAnimationOverlap);
  // A minimal delay of 0 selects one and a half bicep times, 0.6 s for a timePerBicep of 0.4.
  const float releaseDelay =
      animationMinimalDelay != 0 ? animationMinimalDelay : timePerBicep * 1.5f;

  // A wave along the existing biceps, shoulder outwards.
  for (std::size_t i = 0; i < leftBiceps.size() && i < rightBiceps.size(); ++i) {
    // The loop reads both list sizes again for each pair, because a burst can shorten the lists
    // during the waits below.
    StartRoutine(
        PlayBicepsAnimation(rightBiceps[i], leftBiceps[i], timePerBicep, maxScaleX, maxScaleZ));
    for (float waited = 0; waited < duration;) {
      co_yield nullptr;
      waited += Engine::Time::deltaTime;
      elapsed += Engine::Time::deltaTime;
      MaybeReleaseArms(elapsed, releaseDelay, holder);
    }
  }

  SpawnBiceps();
  if (!leftBiceps.empty() && !rightBiceps.empty())
    StartRoutine(PlayBicepsAnimation(rightBiceps.back(), leftBiceps.back(), timePerBicep, maxScaleX,
                                     maxScaleZ));
  for (float waited = 0; waited < timePerBicep;) {
    co_yield nullptr;
    waited += Engine::Time::deltaTime;
    elapsed += Engine::Time::deltaTime;
    MaybeReleaseArms(elapsed, releaseDelay, holder);
  }

  // Frees the arms if MaybeReleaseArms has not done so, without touching the hold of a later
  // animation.
  if (playingArmAnimation && armAnimationHolder_ == holder) {
    playingArmAnimation = false;
    armAnimationHolder_ = 0;
  }
}

// Animates one pair. The references are taken by value so that the routine keeps its own across
// yields, even after the lists have dropped those biceps.
Engine::Routine BodyGuardController::PlayBicepsAnimation(
    Engine::Ref<Engine::SceneObject> rightBicebs, Engine::Ref<Engine::SceneObject> leftBiceps,
    float timePerBicep, float maxScaleX, float maxScaleZ) {
  for (float time = 0; time < timePerBicep;) {
    // The loop condition keeps the ratio from 0 to just under 1, and a timePerBicep of 0 skips the
    // division. A curve value of 0.25 puts the scale a quarter of the way to swollen and the
    // apparition at 0.75.
    const float c = powerUpAnimationCurve.Evaluate(time / timePerBicep);
    // Looked up every frame: a bicep may burst while it appears.
    if (BodyguardBicep* l = BicepOf(leftBiceps)) {
      l->SetApparition(1 - c);
      l->SetScale(Engine::Mathf::Lerp(l->RestScale(), l->SwollenScale(maxScaleX, maxScaleZ), c));
    }
    if (BodyguardBicep* r = BicepOf(rightBicebs)) {
      r->SetApparition(1 - c);
      r->SetScale(Engine::Mathf::Lerp(r->RestScale(), r->SwollenScale(maxScaleX, maxScaleZ), c));
    }
    time += Engine::Time::deltaTime;
    co_yield nullptr;
  }
  // The loop stops short of the curve's end, so the final scale and apparition are set here
  // whatever value it last gave.
  for (BodyguardBicep* b : {BicepOf(leftBiceps), BicepOf(rightBicebs)}) {
    if (!b) continue;
    b->SetScale(b->RestScale());
    b->SetApparition(1);
  }
}

// The strings are the keys under which scene data stores the values, so they must keep matching
// it. Working state such as the strain and the bicep lists is not registered, because Start sets
// it up.
ENGINE_REGISTER_TYPE(BodyGuardController, "BodyGuardController") {
  t.Field("twoAxisAnalog", &BodyGuardController::twoAxisAnalog)
      .Field("walkSpeed", &BodyGuardController::walkSpeed)
      .Field("walkSpeedWhenPush", &BodyGuardController::walkSpeedWhenPush)
      .Field("rotationSpeed", &BodyGuardController::rotationSpeed)
      .Field("followingCharacter", &BodyGuardController::followingCharacter)
      .Field("movingBounds", &BodyGuardController::movingBounds)
      .Field("boundsOffset", &BodyGuardController::boundsOffset)
      .Field("leftArmCollider", &BodyGuardController::leftArmCollider)
      .Field("rightArmCollider", &BodyGuardController::rightArmCollider)
      .Field("leftHandBone", &BodyGuardController::leftHandBone)
      .Field("rightHandBone", &BodyGuardController::rightHandBone)
      .Field("armMoveDivider", &BodyGuardController::armMoveDivider)
      .Field("armIncrease", &BodyGuardController::armIncrease)
      .Field("characterCenterOffset", &BodyGuardController::characterCenterOffset)
      .Field("pushResistance", &BodyGuardController::pushResistance)
      .Field("angleForwardDetection", &BodyGuardController::angleForwardDetection)
      .Field("maxDistanceForTeleportation", &BodyGuardController::maxDistanceForTeleportation)
      .Field("leftHand", &BodyGuardController::leftHand)
      .Field("rightHand", &BodyGuardController::rightHand)
      .Field("rightBicep", &BodyGuardController::rightBicep)
      .Field("leftBicep", &BodyGuardController::leftBicep)
      .Field("forearmLeft", &BodyGuardController::forearmLeft)
      .Field("forearmRight", &BodyGuardController::forearmRight)
      .Field("powerPerBicep", &BodyGuardController::powerPerBicep)
      .Field("powerUpAnimationCurve", &BodyGuardController::powerUpAnimationCurve)
      .Field("timePerBicep", &BodyGuardController::timePerBicep)
      .Field("maxScaleX", &BodyGuardController::maxScaleX)
      .Field("maxScaleZ", &BodyGuardController::maxScaleZ)
      .Field("armAnimationOverlap", &BodyGuardController::armAnimationOverlap)
      .Field("animationMinimalDelay", &BodyGuardController::animationMinimalDelay)
      .Field("playAnimationAsSoonAsPossible", &BodyGuardController::playAnimationAsSoonAsPossible);
}
