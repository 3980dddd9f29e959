// An invisible one-axis stick driven by finger 0 along one screen axis, in
// normalised screen units. The framework sample steers with it.
#pragma once

#include "Z_External/KorvaneFramework/input/AnalogDefaultValue.h"
#include "Z_External/KorvaneFramework/input/AnalogPlacement.h"
#include "engine/core/Component.h"

namespace Korvane::Touch::Analog {

class OneAxisAnalog : public Engine::Component {
 public:
  enum EAxisOrientation { eHorizontal = 0, eVertical = 1 };

  float minAnalogValue = -1;
  float maxAnalogValue = 1;
  FloatDefaultAnalogValue defaultValue;
  EAxisOrientation analogType = eHorizontal;
  AnalogPlacement::EAnalogPlacement analogPlacement = AnalogPlacement::eAdaptative;
  float fixedCenterPosition = 0.5f;
  float analogSize = 0.3f;

  float currentStickPosition = 0;
  float cachedCenter = 0.5f;
  bool isInterracting = false;

  void Update() override;

  bool IsInterracting() const { return isInterracting; }
  float GetAnalogValue() const;
};

}  // namespace Korvane::Touch::Analog
