/*
 * Runs a fan loaded from its template through a fall zone, with real physics and the real rig. The
 * fan is placed outside the zone, checked to be animated, then moved inside. After that it must be
 * a ragdoll without its crowd controller and root body, and its hips must drift in the push
 * direction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/character/RiggedCharacter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/photo/FallCollider.h"

namespace {

using Engine::SceneObject;

// The shipped fan pushed into a fall zone: limp, thrown towards the zone's
// push direction, and no longer a fan.
TEST(FallZoneFan, ATemplateFanGoesLimpAndIsThrownAside) {
  Engine::Runtime rt;
  SceneObject* zoneObject = SceneObject::Create("FallZone");
  zoneObject->transform()->SetPosition({4, 1, 10});
  auto* box = zoneObject->AddComponent<Engine::BoxCollider>();
  box->size = {3, 3, 3};
  box->isTrigger = true;
  auto* zone = zoneObject->AddComponent<FallCollider>();
  zone->isRight = false;  // pushes towards +x
  zone->bumpForceMagnitude = 200;

  std::vector<std::string> errors;
  SceneObject* source = Engine::SceneFile::LoadTemplate("templates/Fan.json", errors);
  ASSERT_NE(source, nullptr) << (errors.empty() ? "" : errors.front());
  // The zone spans x from 2.5 to 5.5, so a fan at x = 0 starts outside it.
  SceneObject* fan = Engine::Instantiate(source, {0, 0, 10}, Engine::Quat(1, 0, 0, 0));
  auto* rig = fan->GetComponent<Korvane::Character::RiggedCharacter>();
  ASSERT_NE(rig, nullptr);
  SceneObject* hips = nullptr;
  // Only direct children are searched, so the hips must sit right below the fan's root.
  for (Engine::Transform* child : fan->transform()->children())
    if (child->sceneObject()->name == "Hips") hips = child->sceneObject();
  ASSERT_NE(hips, nullptr);
  rt.Frames(3);
  ASSERT_FALSE(rig->IsRagdoll());

  fan->transform()->SetPosition({4, 0, 10});
  rt.Frames(3);
  EXPECT_TRUE(rig->IsRagdoll());
  EXPECT_EQ(fan->GetComponent<CrowdCharacterController>(), nullptr);
  EXPECT_EQ(fan->GetComponent<Engine::Rigidbody>(), nullptr);
  // Taken after the fan was moved, so the required 0.3 units come from the push and not from the
  // jump to x = 4.
  const float x0 = hips->transform()->position().x;
  rt.Frames(30);
  EXPECT_GT(hips->transform()->position().x, x0 + 0.3f) << "the limp fan was not pushed aside";
}

}  // namespace
