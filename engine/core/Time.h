// Frame time, fixed-step time and real time, set by the runtime each frame.
#pragma once

#include <cstdint>

namespace Engine {

struct Time {
  static inline float deltaTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline float fixedDeltaTime = 0.02f;
  static inline float fixedUnscaledDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline float timeScale = 1;
  static inline float time = 0;  // scaled seconds since start; the fixed time inside fixed steps
  static inline float unscaledTime = 0;
  static inline float fixedTime = 0;
  static inline double realtimeSinceStartup = 0;
  static inline std::int64_t frameCount = 0;
  static inline bool inFixedTimeStep = false;
  static void Reset();
};

}  // namespace Engine
