// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // Enabled toggles whose group is this one, and those of them that are on.
  std::vector<Toggle*> Toggles() const;
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
};

}  // namespace Engine
