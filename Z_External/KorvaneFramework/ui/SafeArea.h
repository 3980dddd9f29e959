// Fits a panel into the screen's safe area (notches, rounded corners),
// following changes of screen size, orientation and safe area.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace Engine {
class RectTransform;
}

namespace Korvane::UI {

class SafeArea : public Engine::Component {
 public:
  bool applyOnX = true;
  bool applyOnY = true;
  bool updateSafeArea = true;
  Engine::Ref<Engine::RectTransform> panelTransform;  // its own when not set

  void Awake() override;
  void Start() override { Refresh(); }
  void Update() override {
    if (updateSafeArea) Refresh();
  }
  void Refresh();

 private:
  void Apply(const Engine::Rect& area);

  Engine::Rect cachedSafeArea{0, 0, 0, 0};
  Engine::Vec2 cachedScreenSize{0, 0};
  // Starts at a value the screen never reports, so the first check applies.
  int cachedScreenOrientation = -1;
};

}  // namespace Korvane::UI
