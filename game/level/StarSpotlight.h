// A spotlight above the star, dark until her car has arrived.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

class StarController;

class StarSpotlight : public Engine::Component {
 public:
  static constexpr float onIntensity = 4.0f;

  // Height of the light above the star.
  float offset = 0;
  // Cone angle in degrees.
  float spotAngle = 0;
  Engine::Ref<StarController> starController;
  Engine::Ref<Engine::Light> spotlight;

  // Authoring placement: on the ground under itself plus the offset, with
  // the cone of its own light set to spotAngle.
  void OnValidate();

  void Start() override;
  void LateUpdate() override;
};
