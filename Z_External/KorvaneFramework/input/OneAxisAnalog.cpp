/*
 * Turns finger 0, or failing that the keys and gamepad, into a one-axis stick position, and that
 * position into a value in the configured range. Update runs once a frame, picks the source, moves
 * the stick's centre by the placement rule and stores where the finger lies between the two edges.
 * GetAnalogValue only reads that stored state, so it must be asked after Update to give this
 * frame's value.
 */
#include "Z_External/KorvaneFramework/input/OneAxisAnalog.h"

#include "Z_External/KorvaneFramework/input/AnalogMath.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Touch::Analog {
using Detail::KeysAndGamepad;
using Detail::MapAxis;
using Detail::NormalisedFinger;
using Detail::StickPositionFor;
using Korvane::Mobile::Touch::MobileInput;

void OneAxisAnalog::Update() {
  isInterracting = MobileInput::IsFingerPressing(0);
  if (!isInterracting) {
    // With no finger and no key the position is left at 0, but isInterracting is false, so
    // GetAnalogValue returns the default rule's value and ignores it.
    currentStickPosition = 0;
    if (!readKeysAndGamepad) return;
    const Engine::Vec2 keys = KeysAndGamepad();
    const float v = analogType == eHorizontal ? keys.x : keys.y;
    if (v == 0) return;
    isInterracting = true;
    currentStickPosition = StickPositionFor(v);
    return;
  }
  const Engine::Vec2 p = NormalisedFinger();
  const float q = analogType == eHorizontal ? p.x : p.y;
  float& c = cachedCenter;
  switch (analogPlacement) {
    case AnalogPlacement::eFixed: c = fixedCenterPosition; break;
    case AnalogPlacement::eAdaptative:
      if (MobileInput::IsFingerFramePressed(0)) c = q;
      break;
    case AnalogPlacement::eDynamic:
      // The centre trails a finger that passes an edge. With centre 0.5, size 0.3 and finger 0.9,
      // the edge is 0.8, so the centre moves to 0.6 and the finger sits exactly on the new edge.
      // Turning back then takes effect at once.
      if (MobileInput::IsFingerFramePressed(0))
        c = q;
      else if (q < c - analogSize)
        c = q + analogSize;
      else if (q > c + analogSize)
        c = q - analogSize;
      break;
  }
  // Centre 0.5 and size 0.3 span 0.2 to 0.8, so a finger at 0.65 gives 0.75.
  currentStickPosition = Engine::Mathf::InverseLerp(c - analogSize, c + analogSize, q);
}

float OneAxisAnalog::GetAnalogValue() const {
  if (!isInterracting) {
    const float centre = minAnalogValue + (maxAnalogValue - minAnalogValue) * 0.5f;
    return defaultValue.GetDefaultValue(minAnalogValue, maxAnalogValue, centre);
  }
  return MapAxis(currentStickPosition, minAnalogValue, maxAnalogValue);
}

ENGINE_REGISTER_TYPE(OneAxisAnalog, "OneAxisAnalog") {
  t.Order(OneAxisAnalog::kExecutionOrder);
  Engine::RegisterEnumNames<OneAxisAnalog::EAxisOrientation>(
      {{"eHorizontal", 0}, {"eVertical", 1}});
  t.Field("minAnalogValue", &OneAxisAnalog::minAnalogValue)
      .Field("maxAnalogValue", &OneAxisAnalog::maxAnalogValue)
      .Field("defaultValue", &OneAxisAnalog::defaultValue)
      .Field("analogType", &OneAxisAnalog::analogType)
      .Field("analogPlacement", &OneAxisAnalog::analogPlacement)
      .Field("fixedCenterPosition", &OneAxisAnalog::fixedCenterPosition)
      .Field("analogSize", &OneAxisAnalog::analogSize)
      .Field("readKeysAndGamepad", &OneAxisAnalog::readKeysAndGamepad);
}

}  // namespace Korvane::Touch::Analog
