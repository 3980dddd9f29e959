#include "game/crowd/CrowdCharacterController.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/character/RiggedCharacter.h"
#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/utils/SceneObjectHelper.h"
#include "engine/animation/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistration.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/cosmetics/BoneLookAt.h"
#include "game/crowd/CrowdBehaviourDefault.h"
#include "game/crowd/ICrowdBehaviour.h"
#include "game/level/StarController.h"

namespace {

using Korvane::Game::GlobalGameEvents;
using Korvane::Game::GlobalEvent::Game;

Korvane::Callback<> StartLevelCallback(CrowdCharacterController* self) {
  return Korvane::Callback<>::Bind(self, &CrowdCharacterController::Event_LevelStart);
}

// The neck turner lives with the cosmetics; the fan only hands it the star.
void AimNeckAtStar(Engine::SceneObject* fan) {
  auto* look = fan->GetComponent<BoneLookAt>();
  if (!look) return;
  if (auto* star = Engine::FindObjectOfType<StarController>(true)) look->target = star->transform();
}

// A scene-wide search per fan would make spawning a crowd quadratic in its size.
template <class T>
T* FindShared() {
  static Engine::Ref<T> cached;
  if (T* c = cached.Get(); c && c->sceneObject()->activeInHierarchy()) return c;
  T* found = Engine::FindObjectOfType<T>();
  cached = found;
  return found;
}

}  // namespace

StarController* CrowdCharacterController::SceneStar() { return FindShared<StarController>(); }
BodyGuardController* CrowdCharacterController::SceneBodyguard() {
  return FindShared<BodyGuardController>();
}

CrowdCharacterController::CrowdCharacterController()
    : playerController([] { return Engine::Ref<BodyGuardController>(SceneBodyguard()); }) {}

void CrowdCharacterController::FindStar() {
  if (StarController* star = SceneStar()) followTarget = star->transform();
}

void CrowdCharacterController::Awake() {
  animator = GetComponent<Engine::Animator>();
  agent = GetComponent<Engine::NavMeshAgent>();
  CollectBodies();
  SetCurrentBehaviour(GetComponents<ICrowdBehaviour>());
  levelStarted = false;
  isActive = false;
  FindStar();
  // At creation rather than at the first frame: fans that a spawner creates
  // during the start-up frame must not miss a StartLevel dispatched before
  // their own first frame.
  GlobalGameEvents::RegisterEvent(Game::StartLevel, StartLevelCallback(this));
  registered_ = true;
}

void CrowdCharacterController::Start() {
  // A fan loaded ahead of the star in its scene file found no star when it was created.
  if (!followTarget) FindStar();
  AimNeckAtStar(sceneObject());
}

void CrowdCharacterController::OnDestroy() {
  if (!registered_) return;
  GlobalGameEvents::UnregisterEvent(Game::StartLevel, StartLevelCallback(this));
  registered_ = false;
}

void CrowdCharacterController::Event_LevelStart() { levelStarted = true; }

void CrowdCharacterController::CollectBodies() {
  bodyPartRb.clear();
  for (Engine::Rigidbody* rb : GetComponentsInChildren<Engine::Rigidbody>(false))
    if (rb->IsAlive()) bodyPartRb.emplace_back(rb);
}

void CrowdCharacterController::SetCurrentBehaviour(
    const std::vector<ICrowdBehaviour*>& behaviours) {
  if (behaviours.empty()) {
    Engine::Debug::LogError("CrowdCharacterController on '" + objectName() +
                                "' has no crowd behaviour: the fan cannot move",
                            sceneObject());
    return;
  }
  if (behaviours.size() < 2) {
    currentBehaviour = behaviours.front();
    return;
  }
  for (ICrowdBehaviour* b : behaviours)
    if (!dynamic_cast<CrowdBehaviourDefault*>(b)) currentBehaviour = b;
}

void CrowdCharacterController::SetBehaviour(ICrowdBehaviour* behaviour) {
  currentBehaviour = behaviour;
}

bool CrowdCharacterController::IsRagdoll() const {
  return riggedCharacter && riggedCharacter->IsRagdoll();
}

void CrowdCharacterController::Bump(Engine::Vec3 direction, float magnitude,
                                    Engine::ForceMode forceMode) {
  for (const auto& rb : bodyPartRb)
    if (rb) rb->AddForce(direction * magnitude, forceMode);
}

void CrowdCharacterController::ActivateRagdoll(bool value) {
  Korvane::Helper::SceneObjectHelper::SetComponentEnabled<Engine::Collider>(sceneObject(), !value);
  if (riggedCharacter) riggedCharacter->SetRagdoll(value);
  // Limbs that were packed away got their bodies only now.
  if (value) CollectBodies();
  if (value && currentBehaviour) currentBehaviour->Stop();
}

bool CrowdCharacterController::ShouldActivate() const {
  if (!followTarget) return false;
  return transform()->position().z - followTarget->position().z < activationDistance;
}

namespace {

// Fans within this reach of the star or the camera are steered with their
// own avoidance; the bodyguard's arms and the player's eye are all within it.
constexpr float kFullDetailReach = 12.0f;
// Farther than this they get the crowd's low detail; in between they keep
// what they had, so that a fan on the edge does not switch every frame.
constexpr float kLowDetailReach = 14.0f;

float FlatDistance(Engine::Vec3 a, Engine::Vec3 b) {
  return Engine::Mathf::Magnitude(Engine::Vec3(a.x - b.x, 0, a.z - b.z));
}

}  // namespace

void CrowdCharacterController::UpdateDetail() {
  if (!agent || !followTarget) return;
  const Engine::Vec3 fan = transform()->position();
  float reach = FlatDistance(fan, followTarget->position());
  if (const Engine::Camera* camera = Engine::Camera::main())
    reach = std::min(reach, FlatDistance(fan, camera->transform()->position()));
  if (reach < kFullDetailReach)
    agent->SetLowDetail(false);
  else if (reach > kLowDetailReach)
    agent->SetLowDetail(true);
}

void CrowdCharacterController::Update() {
  UpdateDetail();
  if (!levelStarted) return;
  if (isActive) {
    if (currentBehaviour) currentBehaviour->Move();
  } else {
    isActive = ShouldActivate();
  }
  UpdateAvoidingObstacle();
}

bool CrowdCharacterController::ReadArmLines(ArmLines& arms) {
  BodyGuardController* guard = playerController.Get().Get();
  if (!guard) return false;
  arms.position = guard->transform()->position();
  arms.forward = guard->transform()->forward();
  arms.angle = guard->AngleForwardDetection();
  arms.armLength = guard->GetArmLength();
  arms.maxDistance = guard->MaxDistanceForTeleportation();
  return true;
}

bool CrowdCharacterController::MirrorBehindArm(const ArmLines& arms, Engine::Vec3 fanPosition,
                                               Engine::Vec3& warpTo) {
  const Engine::Vec3 toFan = fanPosition - arms.position;
  if (Engine::Mathf::Distance(arms.position, fanPosition) >= arms.armLength + 0.25f) return false;
  if (Engine::Mathf::Angle(arms.forward, toFan) <= arms.angle) return false;

  const Engine::Vec3 up(0, 1, 0);
  // A fan right on the bodyguard has no side to mirror across: its mirror
  // image is itself, so it would stay inside him. Put it just in front.
  if (Engine::Mathf::Magnitude(Engine::Vec3(toFan.x, 0, toFan.z)) < 0.05f) {
    warpTo = arms.position + Engine::Mathf::Normalized(arms.forward) * arms.maxDistance;
    return true;
  }
  Engine::Vec3 closest[2];
  float distance[2];
  const float turns[2] = {-arms.angle, arms.angle};
  for (int i = 0; i < 2; ++i) {
    const Engine::Vec3 dir =
        Engine::Mathf::Normalized(Engine::Mathf::AngleAxis(turns[i], up) * arms.forward);
    const float along = Engine::Mathf::Dot(toFan, dir);
    closest[i] = along <= 0 ? arms.position : arms.position + dir * along;
    distance[i] = Engine::Mathf::Distance(fanPosition, closest[i]);
  }
  // On a tie the second line wins.
  const int nearer = distance[0] < distance[1] ? 0 : 1;
  if (distance[nearer] >= arms.maxDistance) return false;
  warpTo = 2.0f * closest[nearer] - fanPosition;
  return true;
}

void CrowdCharacterController::UpdateAvoidingObstacle() {
  if (!agent) return;
  ArmLines arms;
  if (!ReadArmLines(arms)) return;
  Engine::Vec3 warpTo;
  if (MirrorBehindArm(arms, transform()->position(), warpTo)) agent->Warp(warpTo);
}

ENGINE_REGISTER_TYPE(CrowdCharacterController, "CrowdCharacterController") {
  t.Field("pushingResistance", &CrowdCharacterController::pushingResistance)
      .Field("riggedCharacter", &CrowdCharacterController::riggedCharacter)
      .Field("activationDistance", &CrowdCharacterController::activationDistance);
}
