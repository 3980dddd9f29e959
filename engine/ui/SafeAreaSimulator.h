// Pretends the screen has a notch or rounded corners: while enabled, the
// screen's safe area is inset by these pixels from each edge. Desktop
// screens have no such insets; the environment variable ENGINE_SAFE_AREA
// ("left,bottom,right,top") does the same for a whole run.
#pragma once

#include "engine/core/Component.h"

namespace Engine {

class SafeAreaSimulator : public Component {
 public:
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 132;  // a phone's notch at 1080 pixels wide

  void OnEnable() override;
  void OnDisable() override;
  // Applies changed insets while enabled.
  void Update() override;
};

}  // namespace Engine
