/*
 * Keeps the parts of one arm in step as its length changes. The constructor collects them from the
 * blocker object, Stretch applies a signed change to those that were found and adds it to a
 * running sum, and Reset stretches by the negated sum. PinHand is a separate step that only moves
 * the bone.
 */
#include "game/bodyguard/ArmCollider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"

ArmCollider::ArmCollider(Engine::SceneObject* obj, Engine::Transform* bone, bool isLeft,
                         float moveDivider)
    : isLeftArm(isLeft), handBone(bone), armMoveDivider(moveDivider) {
  const char* arm = isLeft ? "left" : "right";
  if (!obj) {
    Engine::Debug::LogError(std::string("<BodyGuardController>The ") + arm +
                            " arm blocker is not set");
    // The part references stay empty here, so Stretch only adds to its sum and PinHand returns at
    // once.
    return;
  }
  blocker = obj->transform();
  collider = obj->GetComponent<Engine::BoxCollider>();
  navMeshCollider = obj->GetComponent<Engine::NavMeshObstacle>();
  if (obj->transform()->childCount() > 0) handCollider = obj->transform()->GetChild(0);
  if (!collider)
    Engine::Debug::LogError("<BodyGuardController>The arm blocker has no BoxCollider", obj);
  if (!navMeshCollider)
    Engine::Debug::LogError("<BodyGuardController>The arm blocker has no NavMeshObstacle", obj);
  if (!handCollider)
    Engine::Debug::LogError("<BodyGuardController>The arm blocker has no hand end child", obj);
  if (armMoveDivider == 0)
    Engine::Debug::LogError("<BodyGuardController>armMoveDivider is 0: the blocker will not move",
                            obj);
}

void ArmCollider::Stretch(float stretch) {
  stretchValue += stretch;
  if (collider) {
    collider->size.x += stretch;
    // Copying the whole size gives the obstacle the collider's y and z as well.
    if (navMeshCollider) navMeshCollider->size = collider->size;
  } else if (navMeshCollider) {
    navMeshCollider->size.x += stretch;
  }
  if (!blocker) return;
  Engine::Vec3 dir = blocker->right();
  if (isLeftArm) dir = -dir;
  // The box grows on both sides of its centre; shifting the blocker keeps the
  // shoulder end in place. A zero divider would send it to infinity.
  if (armMoveDivider != 0) {
    // With a divider of 2.8, a stretch of 0.28 gives an offset of 0.1, while the bone moves the
    // full 0.28.
    const Engine::Vec3 offset = dir * (stretch / armMoveDivider);
    blocker->SetPosition(blocker->position() + offset);
    if (handCollider) handCollider->SetPosition(handCollider->position() + offset);
  }
  if (handBone) handBone->SetPosition(handBone->position() + dir * stretch);
}

// The sum ends at 0, so a second call in a row changes nothing.
void ArmCollider::Reset() { Stretch(-stretchValue); }

Engine::Transform* ArmCollider::GetHandTransform() const { return handCollider.Get(); }

void ArmCollider::PinHand() {
  if (!handBone || !handCollider) return;
  const Engine::Vec3 hand = handCollider->position();
  handBone->SetPosition({hand.x, handBone->position().y, hand.z});
}
