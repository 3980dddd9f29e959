/*
 * Finds the arm controller on its own object at start, then lengthens the arms by half a unit per
 * second while space is held.
 */
#include "game/bodyguard/ArmStretcherInput.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistration.h"
#include "game/bodyguard/BodyGuardController.h"

void ArmStretcherInput::Start() { controller = GetComponent<BodyGuardController>(); }

void ArmStretcherInput::Update() {
  if (controller && Engine::Input::GetKey(Engine::KeyCode::Space))
    controller->StrechArm(Engine::Time::deltaTime * 0.5f);
}

ENGINE_REGISTER_TYPE(ArmStretcherInput, "ArmStretcherInput") {}
