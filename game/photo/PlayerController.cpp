/*
 * Each frame pushes the body found in Awake while W is held off mobile platforms, then caps its
 * speed.
 */
#include "game/photo/PlayerController.h"

#include <glm/geometric.hpp>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistration.h"

ENGINE_REGISTER_TYPE(PlayerController, "PlayerController") {
  t.Field("MaxSpeed", &PlayerController::MaxSpeed).Field("DragForce", &PlayerController::DragForce);
}

void PlayerController::Awake() { Body = GetComponent<Engine::Rigidbody>(); }

void PlayerController::Update() {
  Engine::Rigidbody* body = Body.Get();
  if (!body) return;
  if (!Engine::Application::isMobilePlatform() && Engine::Input::GetKey(Engine::KeyCode::W))
    body->AddForce({0, 0, DragForce}, Engine::ForceMode::Force);
  const Engine::Vec3 v = body->velocity();
  const float speed = glm::length(v);
  // Scaling the whole vector keeps its direction: (0, 0, 5) with MaxSpeed 4 becomes (0, 0, 4).
  if (speed > MaxSpeed) body->SetVelocity(v * (MaxSpeed / speed));
}
