/*
 * Keeps a light above the star and turns it on once she is past the car. The star is looked up
 * once, in Start; without one LateUpdate does nothing.
 */
#include "game/level/StarSpotlight.h"

#include "engine/core/Find.h"
#include "engine/scene/TypeRegistration.h"
#include "game/level/StarController.h"

void StarSpotlight::Start() {
  starController = Engine::FindObjectOfType<StarController>(false);
  if (spotlight) spotlight->intensity = 0;
}

void StarSpotlight::LateUpdate() {
  StarController* star = starController.Get();
  if (!star) return;
  if (spotlight && star->CarArrived()) spotlight->intensity = onIntensity;
  // Without a light assigned, this object itself follows the star.
  Engine::Transform* placed = spotlight ? spotlight->transform() : transform();
  placed->SetPosition(star->transform()->position() + Engine::Vec3(0, 1, 0) * offset);
}

void StarSpotlight::OnValidate() {
  const Engine::Vec3 p = transform()->position();
  // The height is set from zero, not added to the current one, so repeated calls do not lift the
  // object further: at y 5 with offset 3 it ends at 3.
  transform()->SetPosition(Engine::Vec3(p.x, 0, p.z) + Engine::Vec3(0, 1, 0) * offset);
  if (auto* light = GetComponent<Engine::Light>()) light->spotAngle = spotAngle;
}

ENGINE_REGISTER_TYPE(StarSpotlight, "StarSpotlight") {
  t.Field("offset", &StarSpotlight::offset)
      .Field("spotAngle", &StarSpotlight::spotAngle)
      .Field("spotlight", &StarSpotlight::spotlight);
}
