// An invisible one-axis stick driven by finger 0 along one screen axis, in
// normalised screen units. The framework sample steers with it. While
// finger 0 is up, the keys and a game controller's left stick along the
// same axis (left/right or A/D, up/down or W/S) push it as a finger would.
#pragma once

#include "Z_External/KorvaneFramework/input/AnalogDefaultValue.h"
#include "Z_External/KorvaneFramework/input/AnalogPlacement.h"
#include "engine/core/Component.h"

namespace Korvane::Touch::Analog {

class OneAxisAnalog : public Engine::Component {
 public:
  // After the touch handler that feeds the fingers it reads, before the
  // game's controllers (order 0), so that they read this frame's value
  // whatever scene or object was created first.
  static constexpr int kExecutionOrder = -100;

  enum EAxisOrientation { eHorizontal = 0, eVertical = 1 };

  float minAnalogValue = -1;
  float maxAnalogValue = 1;
  FloatDefaultAnalogValue defaultValue;
  EAxisOrientation analogType = eHorizontal;
  AnalogPlacement::EAnalogPlacement analogPlacement = AnalogPlacement::eAdaptative;
  float fixedCenterPosition = 0.5f;
  float analogSize = 0.3f;
  bool readKeysAndGamepad = true;

  float currentStickPosition = 0;
  float cachedCenter = 0.5f;
  bool isInterracting = false;

  void Update() override;

  bool IsInterracting() const { return isInterracting; }
  float GetAnalogValue() const;
};

}  // namespace Korvane::Touch::Analog
