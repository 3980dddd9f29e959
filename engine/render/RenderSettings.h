// Scene-wide lighting settings: ambient light and the blob shadows.
#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

class RenderSettings {
 public:
  static inline Color ambientLight{0.35f, 0.35f, 0.4f, 1.0f};
  static inline bool blobShadows = true;
  static inline float shadowStrength = 0.45f;
  static void Reset() {
    ambientLight = Color{0.35f, 0.35f, 0.4f, 1.0f};
    blobShadows = true;
    shadowStrength = 0.45f;
  }
};

}  // namespace Engine
