// A dynamic light: directional, point or spot, drawn per pixel by the lit shaders.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Component {
 public:
  Light();
  ~Light() override;
  bool ReceivesMessages() const override { return false; }
  // Lights on active objects that are enabled and give light.
  static std::vector<Light*> ActiveLights();

  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;  // full cone, degrees
  bool shadows = false;
};

}  // namespace Engine
