/*
 * A routine raises the blink flag on a timer, and Update turns it into an eyelid weight by
 * following a sine of the game time. The two share blink and blinkProgress: the routine opens
 * Update's gate, and Update closes it again once the weight has fallen to 1 or less.
 */
#include "game/cosmetics/BlinkController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"

void BlinkController::Start() {
  mesh = GetComponent<Engine::SkinnedMeshRenderer>();
  if (!mesh) Engine::Debug::LogWarning("BlinkController: no skinned mesh to blink", sceneObject());
  if (randomValues) {
    frequency = Engine::Random::Range(1.5f, 2.0f);
    speed = Engine::Random::Range(10.0f, 13.0f);
  }
  StartRoutine(BlinkRoutine());
}

// Blinks for as long as the component's object is active.
Engine::Routine BlinkController::BlinkRoutine() {
  while (true) {
    co_yield Engine::WaitForSeconds{frequency};
    blinkProgress = 100;
    blink = true;
    if (multiBlinking) {
      co_yield Engine::WaitForSeconds{2};
      blink = false;
    }
  }
}

void BlinkController::Update() {
  if (!blink && blinkProgress <= 1) return;
  // The sine swings the raw value between 0 and 200, and the clamp holds its upper half at 100:
  // sine 0.5 gives 100, sine -0.5 gives 50.
  blinkProgress = Engine::Mathf::Clamp(
      100 + 100 * std::sin(static_cast<float>(Engine::Time::time) * speed), -1.0f, 100.0f);
  if (Engine::SkinnedMeshRenderer* m = mesh.Get()) m->SetBlendShapeWeight(0, blinkProgress);
  // A single blink clears the flag at once and runs on through blinkProgress alone, until a frame
  // where the sine is about -0.99 or lower.
  if (!multiBlinking) blink = false;
}

ENGINE_REGISTER_TYPE(BlinkController, "BlinkController") {
  t.Field("speed", &BlinkController::speed)
      .Field("frequency", &BlinkController::frequency)
      .Field("multiBlinking", &BlinkController::multiBlinking)
      .Field("randomValues", &BlinkController::randomValues);
}
