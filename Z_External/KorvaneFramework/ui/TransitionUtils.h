// The 32 easing functions panel transitions interpolate with, in 32-bit
// floats, by name and through a table indexed by ELerpType.
#pragma once

#include <array>

#include "engine/core/MathTypes.h"

namespace Korvane::UI {

// Gives callers two ways to ease a value: call a curve by name, or pass an ELerpType to Lerp,
// which looks it up in functions(). The curves share one signature, and that lets plain function
// pointers to them sit in one table. No progress is kept between calls, so whoever drives a
// transition advances value and passes it in each time.
class TransitionUtils {
 public:
  // Values count up from 0 and double as indices into the function table and the registered names.
  // A new entry needs a matching one in both lists and a larger kCount; inserting it in the middle
  // also renumbers everything after it.
  enum ELerpType {
    eInQuad,
    eOutQuad,
    eInOutQuad,
    eInCubic,
    eOutCubic,
    eInOutCubic,
    eInQuart,
    eOutQuart,
    eInOutQuart,
    eInQuint,
    eOutQuint,
    eInOutQuint,
    eInSine,
    eOutSine,
    eInOutSine,
    eInExpo,
    eOutExpo,
    eInOutExpo,
    eInCirc,
    eOutCirc,
    eInOutCirc,
    eLinear,
    eSpring,
    eInBounce,
    eOutBounce,
    eInOutBounce,
    eInBack,
    eOutBack,
    eInOutBack,
    eInElastic,
    eOutElastic,
    eInOutElastic
  };
  // Must equal the number of enumerators, because it sizes the table and bounds the range check in
  // Lerp.
  static constexpr int kCount = 32;

  using LerpFunction = float (*)(float start, float end, float value);
  // The table is built on the first call and lives until the program ends, so the reference can be
  // kept.
  static const std::array<LerpFunction, kCount>& functions();

  static float Lerp(float start, float end, float value, ELerpType type);
  // Alpha is eased along the same curve as the other channels. Curves that overshoot, such as
  // eOutBack, can push a channel outside the range between the two colours.
  static Engine::Color Lerp(Engine::Color start, Engine::Color end, float value, ELerpType type);
  static Engine::Vec2 Lerp(Engine::Vec2 start, Engine::Vec2 end, float value, ELerpType type);
  static Engine::Vec3 Lerp(Engine::Vec3 start, Engine::Vec3 end, float value, ELerpType type);

  static float EaseInQuad(float start, float end, float value);
  static float EaseOutQuad(float start, float end, float value);
  static float EaseInOutQuad(float start, float end, float value);
  static float EaseInCubic(float start, float end, float value);
  static float EaseOutCubic(float start, float end, float value);
  static float EaseInOutCubic(float start, float end, float value);
  static float EaseInQuart(float start, float end, float value);
  static float EaseOutQuart(float start, float end, float value);
  static float EaseInOutQuart(float start, float end, float value);
  static float EaseInQuint(float start, float end, float value);
  static float EaseOutQuint(float start, float end, float value);
  static float EaseInOutQuint(float start, float end, float value);
  static float EaseInSine(float start, float end, float value);
  static float EaseOutSine(float start, float end, float value);
  static float EaseInOutSine(float start, float end, float value);
  static float EaseInExpo(float start, float end, float value);
  static float EaseOutExpo(float start, float end, float value);
  static float EaseInOutExpo(float start, float end, float value);
  static float EaseInCirc(float start, float end, float value);
  static float EaseOutCirc(float start, float end, float value);
  static float EaseInOutCirc(float start, float end, float value);
  static float Linear(float start, float end, float value);
  static float Spring(float start, float end, float value);
  static float EaseInBounce(float start, float end, float value);
  static float EaseOutBounce(float start, float end, float value);
  static float EaseInOutBounce(float start, float end, float value);
  // The Back and Elastic curves leave the start to end range on their way, so the target must
  // tolerate values beyond both.
  static float EaseInBack(float start, float end, float value);
  static float EaseOutBack(float start, float end, float value);
  static float EaseInOutBack(float start, float end, float value);
  static float EaseInElastic(float start, float end, float value);
  static float EaseOutElastic(float start, float end, float value);
  static float EaseInOutElastic(float start, float end, float value);
};

}  // namespace Korvane::UI
