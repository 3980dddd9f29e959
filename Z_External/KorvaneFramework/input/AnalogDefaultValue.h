// What an analog stick reports while nobody touches it.
#pragma once

#include "engine/core/MathTypes.h"

namespace Korvane::Touch::Analog {

// Chooses what GetDefaultValue hands back: an end of the range, its centre or the stored value.
enum EDefaultValueReturn { eReturnMin = 0, eReturnMax = 1, eReturnCenter = 2, eReturnSpecific = 3 };

template <class T>
struct AnalogDefaultValue {
  EDefaultValueReturn defaultReturnRule = eReturnCenter;
  T defaultValue{};

  // The caller supplies its range on each call; defaultValue is returned for eReturnSpecific and
  // for a rule outside the named four.
  T GetDefaultValue(T min, T max, T center) const {
    switch (defaultReturnRule) {
      case eReturnMin: return min;
      case eReturnMax: return max;
      case eReturnCenter: return center;
      default: return defaultValue;
    }
  }
};

using FloatDefaultAnalogValue = AnalogDefaultValue<float>;
using Vector2DefaultAnalogValue = AnalogDefaultValue<Engine::Vec2>;

}  // namespace Korvane::Touch::Analog
