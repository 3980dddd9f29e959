// What a fan does while it is active: one frame of steering at a time, and a
// way to end it for good when the fan goes limp. Behaviours are components
// on the fan's own scene object; the fan's controller picks one of them.
#pragma once

#include "engine/core/Component.h"

class ICrowdBehaviour : public Engine::Component {
 public:
  // One frame of steering, called by the controller while the fan is active.
  virtual void Move() = 0;
  // Ends the behaviour for good (the fan has become a ragdoll).
  virtual void Stop() = 0;
};
