// A light that blinks for a tenth of a second at random intervals, all the time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Light.h"

class CameraFlash : public Engine::Component {
 public:
  static constexpr float flashDuration = 0.1f;
  static constexpr float minInterval = 0.2f;
  static constexpr float maxInterval = 1.0f;

  Engine::Ref<Engine::Light> cameraFlash;
  float pictureTimer = 0;

  void Update() override;

 private:
  Engine::Routine Flash();
  void SetLight(bool on);
};
