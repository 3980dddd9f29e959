/*
 * Hands its biceps to the first bodyguard that touches it, then destroys itself. The countdown is
 * started on the bodyguard, not here, because this object is gone before a timed power-up would
 * end.
 */
#include "game/bodyguard/PowerUp.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeRegistration.h"
#include "game/bodyguard/BodyGuardController.h"

void PowerUp::OnTriggerEnter(Engine::Collider* other) {
  if (pickedUp_ || !other) return;
  Engine::SceneObject* toucher = other->sceneObject();
  BodyGuardController* bodyguard = toucher->GetComponent<BodyGuardController>();
  // Only armsPickUp climbs the hierarchy, which lets an arm collider below the bodyguard collect;
  // in bodyPickUp mode the touch is ignored and the pick-up stays.
  if (!bodyguard && pickUpMode == armsPickUp)
    bodyguard = toucher->GetComponentInParent<BodyGuardController>(true);
  if (!bodyguard) return;
  pickedUp_ = true;
  bodyguard->StartRoutine(
      bodyguard->ArmsCountdown(powerUpDuration, nbBiceps, powerUpMode == timer));
  Engine::Destroy(sceneObject());
}

ENGINE_REGISTER_TYPE(PowerUp, "PowerUp") {
  Engine::RegisterEnumNames<PowerUp::e_pickUpMode>({{"armsPickUp", 0}, {"bodyPickUp", 1}});
  Engine::RegisterEnumNames<PowerUp::e_powerUpMode>({{"timer", 0}, {"pusher", 1}});
  t.Field("nbBiceps", &PowerUp::nbBiceps)
      .Field("powerUpDuration", &PowerUp::powerUpDuration)
      .Field("pickUpMode", &PowerUp::pickUpMode)
      .Field("powerUpMode", &PowerUp::powerUpMode);
}
