// A fan of the crowd: idle until the level starts, then waiting until the
// star comes close enough along the carpet, then active for the rest of its
// life, handing every frame to its current behaviour. Every frame it is also
// put back in front of the bodyguard's arms when it got just behind one.
#pragma once

#include <vector>

#include "Z_External/KorvaneFramework/utils/CachedVariable.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "game/bodyguard/BodyGuardController.h"

namespace Engine {
class Animator;
class NavMeshAgent;
class Transform;
}  // namespace Engine
namespace Korvane::Character {
class RiggedCharacter;
}
class ICrowdBehaviour;
class StarController;

class CrowdCharacterController : public Engine::Component {
 public:
  CrowdCharacterController();

  Engine::Ref<ICrowdBehaviour> currentBehaviour;
  float pushingResistance = 0;
  Engine::Ref<Engine::Transform> followTarget;  // the star's transform
  Engine::Ref<Engine::Animator> animator;
  Engine::Ref<Engine::NavMeshAgent> agent;
  bool isActive = false;  // never cleared once set
  Engine::Ref<Korvane::Character::RiggedCharacter> riggedCharacter;
  float activationDistance = 0;  // how far ahead of the star (along z) the fan wakes up
  bool levelStarted = false;
  std::vector<Engine::Ref<Engine::Rigidbody>> bodyPartRb;
  Korvane::Utils::CachedVariable<BodyGuardController> playerController;

  // The arm geometry the fans are kept in front of.
  struct ArmLines {
    Engine::Vec3 position{0};  // the bodyguard's
    Engine::Vec3 forward{0, 0, 1};
    float angle = 0;        // AngleForwardDetection, degrees
    float armLength = -1;   // GetArmLength()
    float maxDistance = 0;  // MaxDistanceForTeleportation
  };
  // Where a fan at `fanPosition` has to be warped to (the mirror image across
  // the nearer arm line), or false when it is where it may be.
  static bool MirrorBehindArm(const ArmLines& arms, Engine::Vec3 fanPosition, Engine::Vec3& warpTo);

  // The scene's star and bodyguard. Every fan, climber and spectator asks
  // when it is created; one search serves them all while the answer lives.
  static StarController* SceneStar();
  static BodyGuardController* SceneBodyguard();

  bool IsRagdoll() const;
  void Bump(Engine::Vec3 direction, float magnitude, Engine::ForceMode forceMode);
  // true: limp (first own collider off, behaviour stopped); false: animated again.
  void ActivateRagdoll(bool value);
  void SetBehaviour(ICrowdBehaviour* behaviour);
  // Fewer than two: the first; otherwise the last one that is not the default.
  void SetCurrentBehaviour(const std::vector<ICrowdBehaviour*>& behaviours);
  bool ShouldActivate() const;
  void UpdateAvoidingObstacle();
  // Far from the star and the camera the fan's agent runs at low detail.
  void UpdateDetail();
  void Event_LevelStart();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The bodyguard's arm lines as he exposes them; false without a bodyguard.
  bool ReadArmLines(ArmLines& arms);
  // Every simulated rigid body of the fan, its own included.
  void CollectBodies();
  void FindStar();

  bool registered_ = false;
};
