#include "game/photo/PhotographController.h"

#include "engine/core/Find.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"
#include "game/level/GameAudio.h"
#include "game/level/StarController.h"

ENGINE_REGISTER_TYPE(PhotographController, "PhotographController") {
  t.Field("flashLight", &PhotographController::flashLight)
      .Field("flashFrequency", &PhotographController::flashFrequency);
}

void PhotographController::Start() {
  if (!starController) starController = Engine::FindObjectOfType<StarController>();
}

void PhotographController::SetFlash(bool on) {
  if (flashLight) flashLight->SetEnabled(on);
  if (on) GameAudio::Play(GameAudio::eFlash);
}

void PhotographController::Update() {
  StarController* star = starController.Get();
  if (!star || !star->reachedPoint) {
    SetFlash(false);
    return;
  }
  transform()->LookAt(star->transform()->position());
  // A draw from [1, 1] would flash every frame and one from an empty range is
  // meaningless, so frequencies below 2 keep the light off.
  if (flashFrequency < 2) {
    SetFlash(false);
    return;
  }
  SetFlash(Engine::Random::Range(1, flashFrequency) == 1);
}
