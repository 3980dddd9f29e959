/*
 * Moves the player forward at a steady speed and sideways by the latest analog value, and reports
 * trigger contacts through OnTouchBuilding. Movement needs isActive, which SampleLevel switches at
 * the start and end of play.
 */
#include "Z_External/KorvaneFramework/sample/SamplePlayerController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Sample {

void SamplePlayerController::Awake() {
  auto* body = GetComponent<Engine::Rigidbody>();
  if (!body) body = sceneObject()->AddComponent<Engine::Rigidbody>();
  body->constraints = Engine::RigidbodyConstraints::FreezeAll;
  body->useGravity = false;
  // The runner is moved by its transform; a kinematic body follows it and
  // still reports the buildings it enters.
  body->isKinematic = true;
}

void SamplePlayerController::AnalogInput(float analogValue) {
  currentAnalogInput = std::clamp(analogValue, -1.0f, 1.0f);
}

void SamplePlayerController::Update() {
  if (isActive) {
    transform()->Translate(Engine::Vec3(0, 0, 1) * forwardSpeed * Engine::Time::deltaTime,
                           Engine::Space::World);
    // Forward motion follows the world's z axis, but this step follows the object's own right, so
    // turning the player changes its sideways direction.
    transform()->Translate(
        transform()->right() * currentAnalogInput * rightSpeed * Engine::Time::deltaTime,
        Engine::Space::World);
  }
  // Input lasts for one Update: AnalogInput has to be called again each frame, or the player runs
  // straight on.
  currentAnalogInput = 0;
}

void SamplePlayerController::OnTriggerEnter(Engine::Collider*) { OnTouchBuilding.Invoke(); }

ENGINE_REGISTER_TYPE(SamplePlayerController, "SamplePlayerController") {
  t.Field("rightSpeed", &SamplePlayerController::rightSpeed)
      .Field("forwardSpeed", &SamplePlayerController::forwardSpeed)
      .Field("isActive", &SamplePlayerController::isActive);
}

}  // namespace Korvane::Sample
