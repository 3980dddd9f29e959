/*
 * Keeps a smoothed frame time and draws it as milliseconds and frames per second. Update maintains
 * deltaTime, from which Text and the label's colour are both derived.
 */
#include "Z_External/KorvaneFramework/utils/Diagnostics/FPSCounter.h"

#include <cstdio>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/GUI.h"

namespace Korvane::Diagnostics {

void FPSCounter::Update() { deltaTime += (Engine::Time::unscaledDeltaTime - deltaTime) * 0.1f; }

std::string FPSCounter::Text() const {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
  return text;
}

void FPSCounter::OnGUI() {
  if (!drawOwnGUI) return;
  const float w = static_cast<float>(Engine::Screen::width());
  const float h = static_cast<float>(Engine::Screen::height());
  Engine::GUIStyle style;
  style.alignment = Engine::TextAnchor::UpperLeft;
  style.fontSize = static_cast<int>(h * 2 / 100);
  style.color = FrameRateColor(1.0f / deltaTime, targetFPS, displayColors);
  Engine::GUI::Label(Engine::Rect{0, 0, w, h * 2 / 100}, Text(), style);
}

ENGINE_REGISTER_TYPE(FPSCounter, "FPSCounter") {
  t.Field("targetFPS", &FPSCounter::targetFPS).Field("displayColors", &FPSCounter::displayColors);
}

}  // namespace Korvane::Diagnostics
