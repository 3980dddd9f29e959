/*
 * Restores the shared clock to its starting values, so a new Runtime inherits no time from an
 * earlier run.
 */
#include "engine/core/Time.h"

namespace Engine {
void Time::Reset() {
  deltaTime = unscaledDeltaTime = 0;
  fixedDeltaTime = fixedUnscaledDeltaTime = 0.02f;
  maximumDeltaTime = 1.0f / 3.0f;
  timeScale = 1;
  time = unscaledTime = fixedTime = 0;
  realtimeSinceStartup = 0;
  frameCount = 0;
  inFixedTimeStep = false;
}
}  // namespace Engine
