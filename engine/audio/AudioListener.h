// The ears of the scene. Sounds play in 2D, so only the global volume and
// pause matter; the component marks the scene's listener as usual.
#pragma once

#include "engine/core/Component.h"

namespace Engine {

class AudioListener : public Component {
 public:
  // Multiplies every sound (0..1).
  static float volume();
  static void SetVolume(float v);
  // Holds every sound where it is.
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace Engine
