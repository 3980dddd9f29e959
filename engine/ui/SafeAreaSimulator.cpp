#include "engine/ui/SafeAreaSimulator.h"

#include "engine/core/Screen.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

ENGINE_REGISTER_TYPE(SafeAreaSimulator, "SafeAreaSimulator") {
  t.Field("left", &SafeAreaSimulator::left)
      .Field("bottom", &SafeAreaSimulator::bottom)
      .Field("right", &SafeAreaSimulator::right)
      .Field("top", &SafeAreaSimulator::top)
      // Before ordinary components, so they read the simulated area.
      .Order(-2000);
}

void SafeAreaSimulator::OnEnable() { Screen::SetSafeAreaInsets(left, bottom, right, top); }
// Zeros go in whatever the insets were before enabling; earlier values are not brought back.
void SafeAreaSimulator::OnDisable() { Screen::SetSafeAreaInsets(0, 0, 0, 0); }
void SafeAreaSimulator::Update() { Screen::SetSafeAreaInsets(left, bottom, right, top); }

}  // namespace Engine
