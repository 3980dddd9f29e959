// Game time stopped while a menu asks for it: the first holder sets the time
// scale to 0, the last one to let go puts back the scale it found. Menus
// hold it while they show over a level (the settings menu) and let go when
// they close or go away, so a menu destroyed while open never leaves the
// game frozen.
#pragma once

namespace Engine {
class Object;
}

namespace Korvane::UI {

class MenuPause {
 public:
  MenuPause() = delete;

  // Holding twice with the same holder counts once; so does letting go.
  static void Hold(const Engine::Object* holder);
  static void Release(const Engine::Object* holder);
  static bool IsHeld();
  static bool IsHeldBy(const Engine::Object* holder);
};

}  // namespace Korvane::UI
