/*
 * Both changes go through Exchange, which puts a copy of the current part under the head and
 * destroys the old one. If the part or the head is missing, it logs a warning and changes nothing.
 */
#include "game/cosmetics/HairController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistration.h"

void HairController::ChangeFace() { Exchange(face, "face"); }
void HairController::ChangeHair() { Exchange(hair, "hair"); }

void HairController::Exchange(Engine::Ref<Engine::SceneObject>& part, const char* what) {
  Engine::SceneObject* current = part.Get();
  if (!current || !head) {
    Engine::Debug::LogWarning(std::string("HairController: no ") + what + " or head to exchange",
                              sceneObject());
    return;
  }
  // Copied before the original goes: a destroyed object has nothing left to copy.
  Engine::SceneObject* copy = Engine::Instantiate(current, head.Get());
  Engine::DestroyImmediate(current);
  // The parameter refers to the face or hair field itself, so the next exchange copies this new
  // object.
  part = copy;
}

ENGINE_REGISTER_TYPE(HairController, "HairController") {
  t.Field("head", &HairController::head)
      .Field("hair", &HairController::hair)
      .Field("face", &HairController::face);
}
