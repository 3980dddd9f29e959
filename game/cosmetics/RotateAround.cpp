/*
 * Derives both vectors from the two settings on each call and stores nothing.
 */
#include "game/cosmetics/RotateAround.h"

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistration.h"

// Velocity (0, 0, 2) gives (-2, 0, 0); a vertical velocity gives the zero vector, which is no
// usable axis.
Engine::Vec3 RotateAround::Axis() const { return glm::cross(velocity, Engine::Vec3(0, 1, 0)); }

Engine::Vec3 RotateAround::TurnedVelocity() const {
  return Engine::Mathf::AngleAxis(angle, Axis()) * velocity;
}

ENGINE_REGISTER_TYPE(RotateAround, "RotateAround") {
  Engine::RegisterEnumNames<RotateAround::ERotate>({{"eRight", 0}, {"eUp", 1}, {"eForward", 2}});
  t.Field("velocity", &RotateAround::velocity).Field("angle", &RotateAround::angle);
}
