// Shows a two-axis stick while finger 0 steers it: a ring at the stick's
// centre and a knob at the finger, so the player sees what the invisible
// stick is doing. Optional; the stick works without it.
#pragma once

#include "Z_External/KorvaneFramework/input/TwoAxisAnalog.h"
#include "engine/core/Ref.h"

namespace Korvane::Touch::Analog {

class AnalogStickGraphic : public Engine::Component {
 public:
  Engine::Ref<TwoAxisAnalog> analog;  // the stick on this object when empty
  Engine::Color ringColor{1, 1, 1, 0.55f};
  Engine::Color knobColor{1, 1, 1, 0.85f};
  float knobRadius = 0.045f;  // fraction of the screen width
  int segments = 32;

  void Start() override;
  void LateUpdate() override;

 private:
  void Circle(Engine::Vec2 centre, float radius, Engine::Color color, float width) const;
};

}  // namespace Korvane::Touch::Analog
