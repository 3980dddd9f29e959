#include "game/photo/FallCollider.h"

#include "Z_External/KorvaneFramework/character/RiggedBodyPart.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistration.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/GameAudio.h"

ENGINE_REGISTER_TYPE(FallCollider, "FallCollider") {
  t.Field("bumpForceMagnitude", &FallCollider::bumpForceMagnitude)
      .Field("isRight", &FallCollider::isRight);
}

Engine::Vec3 FallCollider::PushDirection() const {
  const Engine::Vec3 right = transform()->right();
  return isRight ? -right : right;
}

CrowdCharacterController* FallCollider::ThrowableFan(Engine::Collider* other) {
  if (!other || !other->sceneObject()) return nullptr;
  auto* fan = other->sceneObject()->GetComponent<CrowdCharacterController>();
  // A thrown fan's controller is disabled at once and destroyed at the end of
  // the frame; its other colliders may still enter within the same step, and
  // a fan without a rig never reads as limp.
  if (!fan || !fan->IsEnabled() || fan->IsRagdoll()) return nullptr;
  return fan;
}

void FallCollider::OnTriggerEnter(Engine::Collider* other) {
  CrowdCharacterController* fan = ThrowableFan(other);
  if (!fan) return;
  fan->ActivateRagdoll(true);
  fan->Bump(PushDirection(), bumpForceMagnitude, Engine::ForceMode::Impulse);
  GameAudio::Play(GameAudio::eFall);
  if (auto* rootBody = other->sceneObject()->GetComponent<Engine::Rigidbody>())
    Engine::Destroy(rootBody);
  fan->SetEnabled(false);
  Engine::Destroy(fan);
}

void FallCollider::OnTriggerStay(Engine::Collider* other) {
  if (!other || !other->sceneObject()) return;
  Engine::SceneObject* o = other->sceneObject();
  if (!o->GetComponent<Korvane::Character::RiggedBodyPart>()) return;
  if (auto* body = o->GetComponent<Engine::Rigidbody>())
    body->AddForce(PushDirection() * bumpForceMagnitude, Engine::ForceMode::Force);
}
