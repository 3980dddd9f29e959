/*
 * Scales each frame's turn by the frame time, so 90 degrees per second over 0.02 s turns 1.8
 * degrees.
 */
#include "game/cosmetics/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

void Rotate::Update() {
  transform()->Rotate(Engine::Vec3(0, 1, 0), rotationSpeed * Engine::Time::deltaTime,
                      Engine::Space::Self);
}

ENGINE_REGISTER_TYPE(Rotate, "Rotate") { t.Field("rotationSpeed", &Rotate::rotationSpeed); }
