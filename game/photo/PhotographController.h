// A photographer at the finish: idle while the star walks, then turned
// towards her and flashing at random once she has reached the finish line.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

class StarController;

class PhotographController : public Engine::Component {
 public:
  Engine::Ref<Engine::Light> flashLight;
  // On average one frame in flashFrequency - 1 flashes; below 2 it never flashes.
  int flashFrequency = 0;
  Engine::Ref<StarController> starController;

  void Start() override;
  void Update() override;

 private:
  void SetFlash(bool on);
};
