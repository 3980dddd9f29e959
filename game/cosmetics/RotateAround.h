// An editor aid: shows the axis `velocity` x up and `velocity` turned by
// `angle` about it. It draws nothing in a running game and moves nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class RotateAround : public Engine::Component {
 public:
  enum ERotate { eRight = 0, eUp = 1, eForward = 2 };

  Engine::Vec3 velocity{0};
  float angle = 0;

  // The axis and the turned velocity the editor would draw.
  Engine::Vec3 Axis() const;
  Engine::Vec3 TurnedVelocity() const;
};
