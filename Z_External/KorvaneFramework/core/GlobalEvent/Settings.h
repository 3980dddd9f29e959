// The settings menu's switches, as events of the bus. The numbers are fixed
// as shipped, pair orders included.
#pragma once

#include "Z_External/KorvaneFramework/core/GlobalEvent/GlobalEventStruct.h"

namespace Korvane::Game::GlobalEvent {

struct Settings {
  static inline const GlobalEventStruct SwitchOffMusic{0, "SwitchOffMusic"};
  static inline const GlobalEventStruct SwitchOnMusic{1, "SwitchOnMusic"};
  static inline const GlobalEventStruct SwitchOnSounds{2, "SwitchOnSounds"};
  static inline const GlobalEventStruct SwitchOffSounds{3, "SwitchOffSounds"};
  static inline const GlobalEventStruct SwitchOnHaptics{4, "SwitchOnHaptics"};
  static inline const GlobalEventStruct SwitchOffHaptics{5, "SwitchOffHaptics"};
};

}  // namespace Korvane::Game::GlobalEvent
