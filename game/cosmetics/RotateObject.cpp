/*
 * Multiplies a small frame-time rotation onto the right of the current one, which makes it act
 * about the object's own, already turned axes.
 */
#include "game/cosmetics/RotateObject.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

void RotateObject::Update() {
  transform()->SetRotation(transform()->rotation() *
                           Engine::Mathf::Euler(rotationVector * speed * Engine::Time::deltaTime));
}

ENGINE_REGISTER_TYPE(RotateObject, "RotateObject") {
  t.Field("speed", &RotateObject::speed).Field("rotationVector", &RotateObject::rotationVector);
}
