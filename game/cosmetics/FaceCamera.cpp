/*
 * Copies the camera's forward direction instead of aiming at its position, so such objects stay
 * parallel wherever they stand. A camera found in Start replaces a preset cam.
 */
#include "game/cosmetics/FaceCamera.h"

#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistration.h"

void FaceCamera::Start() {
  if (Engine::Camera* camera = Engine::FindObjectOfType<Engine::Camera>())
    cam = camera->transform();
}

void FaceCamera::LateUpdate() {
  if (Engine::Transform* c = cam.Get()) transform()->SetForward(c->forward());
}

ENGINE_REGISTER_TYPE(FaceCamera, "FaceCamera") { t.Field("cam", &FaceCamera::cam); }
