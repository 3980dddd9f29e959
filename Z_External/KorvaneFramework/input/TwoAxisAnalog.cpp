/*
 * Turns finger 0, or the keys and gamepad while it is up, into a stick position on two axes, and
 * that into a value between the configured corners. Update refreshes the size, places the centre,
 * measures the finger against it and, for a round stick, pulls the result back into the circle.
 * The stick position runs from 0 to 1 with 0.5 in the middle, whichever source set it.
 * GetAnalogValue reads the state Update left and changes nothing.
 */
#include "Z_External/KorvaneFramework/input/TwoAxisAnalog.h"

#include "Z_External/KorvaneFramework/input/AnalogMath.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Touch::Analog {
using Detail::KeysAndGamepad;
using Detail::MapAxis;
using Detail::NormalisedFinger;
using Detail::StickPositionFor;
using Korvane::Mobile::Touch::MobileInput;

void TwoAxisAnalog::Awake() {
  // A round stick needs the same reach in pixels on both axes, so the height is derived from the
  // width whatever the scene has set.
  if (stickShape == eCircle) automaticSizeOnYAxis = true;
}

void TwoAxisAnalog::Update() {
  // Normalised units differ in pixels per axis. On a 1080 by 1920 screen a width of 0.2 gives a
  // height of 0.2 * 1080 / 1920 = 0.1125, and both are 216 pixels. It is worked out again every
  // frame, so a change of screen size is followed.
  if (automaticSizeOnYAxis)
    analogSize.y = analogSize.x * static_cast<float>(Engine::Screen::width()) /
                   static_cast<float>(Engine::Screen::height());
  isInterracting = MobileInput::IsFingerPressing(0);
  // The last stick position is left in place when nothing drives the stick. Read isInterracting
  // first, as GetAnalogValue does.
  if (!isInterracting) {
    if (readKeysAndGamepad) FollowKeysAndGamepad();
    return;
  }
  const Engine::Vec2 p = NormalisedFinger();
  const Engine::Vec2 s = analogSize;
  Engine::Vec2& c = cachedCenter;
  switch (analogPlacement) {
    case AnalogPlacement::eFixed: c = fixedCenterPosition; break;
    case AnalogPlacement::eAdaptative:
      // The centre is set only on the frame the press begins and then stays for the whole drag.
      if (MobileInput::IsFingerFramePressed(0)) c = p;
      break;
    case AnalogPlacement::eDynamic:
      if (MobileInput::IsFingerFramePressed(0)) {
        c = p;
      } else {
        const Engine::Vec2 d = p - c;
        // The rectangle drags its centre along on each axis separately. A finger past the right
        // edge moves c.x and leaves c.y alone.
        if (stickShape == eRect) {
          if (d.x < -s.x)
            c.x = p.x + s.x;
          else if (d.x > s.x)
            c.x = p.x - s.x;
          if (d.y < -s.y)
            c.y = p.y + s.y;
          else if (d.y > s.y)
            c.y = p.y - s.y;
        } else if (glm::length(d) > s.x) {
          // Puts the centre one radius behind the finger along the line between them, so the
          // direction of the drag is kept.
          c = p - Engine::Mathf::Normalized(d) * s.x;
        }
      }
      break;
  }
  currentStickPosition.x = Engine::Mathf::InverseLerp(c.x - s.x, c.x + s.x, p.x);
  currentStickPosition.y = Engine::Mathf::InverseLerp(c.y - s.y, c.y + s.y, p.y);
  KeepInsideCircle();
}

void TwoAxisAnalog::FollowKeysAndGamepad() {
  const Engine::Vec2 v = KeysAndGamepad();
  // Leaves isInterracting false when nothing is pushed, so the default value applies.
  if (v.x == 0 && v.y == 0) return;
  isInterracting = true;
  currentStickPosition = {StickPositionFor(v.x), StickPositionFor(v.y)};
  KeepInsideCircle();
}

void TwoAxisAnalog::KeepInsideCircle() {
  if (stickShape != eCircle) return;
  const Engine::Vec2 e = currentStickPosition - Engine::Vec2(0.5f, 0.5f);
  // Shortens the offset from the middle to 0.5 and keeps its direction. Stick (1, 1) is offset by
  // (0.5, 0.5), length about 0.707, and becomes about (0.854, 0.854). Without this a diagonal
  // would reach further than a straight push.
  if (glm::length(e) > 0.5f)
    currentStickPosition = Engine::Vec2(0.5f, 0.5f) + Engine::Mathf::Normalized(e) * 0.5f;
}

Engine::Vec2 TwoAxisAnalog::GetAnalogValue() const {
  if (!isInterracting) {
    const Engine::Vec2 centre = minAnalogValue + (maxAnalogValue - minAnalogValue) * 0.5f;
    return defaultValue.GetDefaultValue(minAnalogValue, maxAnalogValue, centre);
  }
  return {MapAxis(currentStickPosition.x, minAnalogValue.x, maxAnalogValue.x),
          MapAxis(currentStickPosition.y, minAnalogValue.y, maxAnalogValue.y)};
}

ENGINE_REGISTER_TYPE(Vector2DefaultAnalogValue, "Vector2DefaultAnalogValue") {
  Engine::RegisterEnumNames<EDefaultValueReturn>(
      {{"eReturnMin", 0}, {"eReturnMax", 1}, {"eReturnCenter", 2}, {"eReturnSpecific", 3}});
  // OneAxisAnalog uses these placement names and the default rules above as well, but registers
  // only its own axis names.
  Engine::RegisterEnumNames<AnalogPlacement::EAnalogPlacement>(
      {{"eFixed", 0}, {"eAdaptative", 1}, {"eDynamic", 2}});
  t.Field("defaultReturnRule", &Vector2DefaultAnalogValue::defaultReturnRule)
      .Field("defaultValue", &Vector2DefaultAnalogValue::defaultValue);
}
ENGINE_REGISTER_TYPE(FloatDefaultAnalogValue, "FloatDefaultAnalogValue") {
  t.Field("defaultReturnRule", &FloatDefaultAnalogValue::defaultReturnRule)
      .Field("defaultValue", &FloatDefaultAnalogValue::defaultValue);
}
ENGINE_REGISTER_TYPE(TwoAxisAnalog, "TwoAxisAnalog") {
  t.Order(TwoAxisAnalog::kExecutionOrder);
  Engine::RegisterEnumNames<TwoAxisAnalog::EStickShape>({{"eCircle", 0}, {"eRect", 1}});
  t.Field("minAnalogValue", &TwoAxisAnalog::minAnalogValue)
      .Field("maxAnalogValue", &TwoAxisAnalog::maxAnalogValue)
      .Field("stickShape", &TwoAxisAnalog::stickShape)
      .Field("defaultValue", &TwoAxisAnalog::defaultValue)
      .Field("analogPlacement", &TwoAxisAnalog::analogPlacement)
      .Field("fixedCenterPosition", &TwoAxisAnalog::fixedCenterPosition)
      .Field("analogSize", &TwoAxisAnalog::analogSize)
      .Field("automaticSizeOnYAxis", &TwoAxisAnalog::automaticSizeOnYAxis)
      .Field("readKeysAndGamepad", &TwoAxisAnalog::readKeysAndGamepad);
}
}  // namespace Korvane::Touch::Analog
