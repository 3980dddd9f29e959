// Blinks a character's eyelids: blend shape 0 of its own skinned mesh follows
// a sine for one blink (or, with `multiBlinking`, for two seconds of blinks)
// every `frequency` seconds.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/SkinnedMeshRenderer.h"

class BlinkController : public Engine::Component {
 public:
  float speed = 10;
  // Seconds between blinks.
  float frequency = 2;
  bool multiBlinking = false;
  bool randomValues = false;

  Engine::Ref<Engine::SkinnedMeshRenderer> mesh;
  float blinkProgress = 0;
  bool blink = false;

  void Start() override;
  void Update() override;

 private:
  Engine::Routine BlinkRoutine();
};
