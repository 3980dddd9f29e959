/*
 * Blinks a light on a random timer: Update counts down and starts a routine that switches the
 * light on and off again.
 */
#include "game/photo/CameraFlash.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"

ENGINE_REGISTER_TYPE(CameraFlash, "CameraFlash") {
  t.Field("cameraFlash", &CameraFlash::cameraFlash);
}

void CameraFlash::SetLight(bool on) {
  if (cameraFlash) cameraFlash->SetEnabled(on);
}

void CameraFlash::Update() {
  // The timer starts at 0, so the first update flashes. The shortest interval, 0.2, is longer than
  // the 0.1 of a flash.
  if (pictureTimer <= 0) {
    pictureTimer = Engine::Random::Range(minInterval, maxInterval);
    StartRoutine(Flash());
  }
  pictureTimer -= Engine::Time::deltaTime;
}

Engine::Routine CameraFlash::Flash() {
  SetLight(true);
  co_yield Engine::WaitForSeconds{flashDuration};
  SetLight(false);
}
