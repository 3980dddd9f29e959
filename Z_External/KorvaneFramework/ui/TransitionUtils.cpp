/*
 * Interpolates numbers, colours and vectors from a start to an end along an easing curve chosen by
 * an enum value. Lerp uses that value as an index into one static table of functions, and the
 * colour and vector overloads run the float version on each component. Only Linear and Spring
 * clamp the progress; the other curves expect it in 0 to 1. The table and the list of names
 * registered at start-up share one order, so a new curve needs the same position in both.
 */
#include "Z_External/KorvaneFramework/ui/TransitionUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/TypeRegistration.h"

namespace Korvane::UI {
namespace {
constexpr float kPi = 3.14159265358979323846f;
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Pow2(float e) { return std::pow(2.0f, e); }
}  // namespace

using T = TransitionUtils;

float T::EaseInQuad(float s, float e, float t) { return s + (e - s) * t * t; }
// The factor -t * (t - 2) rises from 0 to 1; at t = 0.5 it is already 0.75.
float T::EaseOutQuad(float s, float e, float t) { return s - (e - s) * t * (t - 2); }
float T::EaseInOutQuad(float s, float e, float t) {
  const float d = e - s, u = 2 * t;
  if (u < 1) return s + d / 2 * u * u;
  // At u = 1 the bracket is -1, which gives the midpoint where the first half ended; at u = 2 it
  // is -2, which gives e.
  return s - d / 2 * ((u - 1) * (u - 3) - 1);
}
float T::EaseInCubic(float s, float e, float t) { return s + (e - s) * t * t * t; }
float T::EaseOutCubic(float s, float e, float t) {
  // u runs from -1 to 0, so its cube plus 1 runs from 0 to 1; t = 0.5 gives 0.875.
  const float u = t - 1;
  return s + (e - s) * (u * u * u + 1);
}
float T::EaseInOutCubic(float s, float e, float t) {
  const float d = e - s, u = 2 * t;
  if (u < 1) return s + d / 2 * u * u * u;
  const float v = u - 2;
  return s + d / 2 * (v * v * v + 2);
}
float T::EaseInQuart(float s, float e, float t) { return s + (e - s) * t * t * t * t; }
float T::EaseOutQuart(float s, float e, float t) {
  const float u = t - 1;
  // An even power loses the sign of u, so u^4 - 1 runs from 0 down to -1 and has to be subtracted,
  // unlike in the cubic and quintic versions.
  return s - (e - s) * (u * u * u * u - 1);
}
float T::EaseInOutQuart(float s, float e, float t) {
  const float d = e - s, u = 2 * t;
  if (u < 1) return s + d / 2 * u * u * u * u;
  const float v = u - 2;
  return s - d / 2 * (v * v * v * v - 2);
}
float T::EaseInQuint(float s, float e, float t) { return s + (e - s) * t * t * t * t * t; }
float T::EaseOutQuint(float s, float e, float t) {
  const float u = t - 1;
  return s + (e - s) * (u * u * u * u * u + 1);
}
float T::EaseInOutQuint(float s, float e, float t) {
  const float d = e - s, u = 2 * t;
  if (u < 1) return s + d / 2 * u * u * u * u * u;
  const float v = u - 2;
  return s + d / 2 * (v * v * v * v * v + 2);
}
float T::EaseInSine(float s, float e, float t) {
  const float d = e - s;
  return s + d - d * std::cos(t * (kPi / 2));
}
float T::EaseOutSine(float s, float e, float t) { return s + (e - s) * std::sin(t * (kPi / 2)); }
float T::EaseInOutSine(float s, float e, float t) {
  return s - (e - s) / 2 * (std::cos(kPi * t) - 1);
}
// Starts slightly off s: at t = 0 the factor is 2^-10, about 0.001 of the range. At t = 1 it is
// exactly 1.
float T::EaseInExpo(float s, float e, float t) { return s + (e - s) * Pow2(10 * (t - 1)); }
float T::EaseOutExpo(float s, float e, float t) { return s + (e - s) * (1 - Pow2(-10 * t)); }
float T::EaseInOutExpo(float s, float e, float t) {
  const float d = e - s, u = 2 * t;
  if (u < 1) return s + d / 2 * Pow2(10 * (u - 1));
  return s + d / 2 * (2 - Pow2(-10 * (u - 1)));
}
// Needs t within -1 to 1; beyond that the root's argument is negative and the result is NaN.
float T::EaseInCirc(float s, float e, float t) { return s - (e - s) * (std::sqrt(1 - t * t) - 1); }
float T::EaseOutCirc(float s, float e, float t) {
  const float u = t - 1;
  return s + (e - s) * std::sqrt(1 - u * u);
}
float T::EaseInOutCirc(float s, float e, float t) {
  const float d = e - s, u = 2 * t;
  if (u < 1) return s - d / 2 * (std::sqrt(1 - u * u) - 1);
  const float v = u - 2;
  return s + d / 2 * (std::sqrt(1 - v * v) + 1);
}
float T::Linear(float s, float e, float t) { return s + (e - s) * Clamp01(t); }
float T::Spring(float s, float e, float t) {
  const float c = Clamp01(t);
  // The sine adds a swing that (1 - c)^2.2 fades out, so the value ends on exactly 1 at c = 1. At
  // c = 0.5 it is about 1.05, already past the end. The clamp matters here, since a negative base
  // with a fractional exponent gives NaN.
  const float v = (c + std::sin(c * kPi * (0.2f + 2.5f * c * c * c)) * std::pow(1 - c, 2.2f)) *
                  (1 + 1.2f * (1 - c));
  return s + (e - s) * v;
}
float T::EaseOutBounce(float s, float e, float t) {
  const float d = e - s;
  float b;
  // Four parabolas joined where each reaches 1. As 7.5625 is 2.75 squared, the first is at 1 when
  // t = 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375 between their joins.
  if (t < 1 / 2.75f) {
    b = 7.5625f * t * t;
  } else if (t < 2 / 2.75f) {
    const float u = t - 1.5f / 2.75f;
    b = 7.5625f * u * u + 0.75f;
  } else if (t < 2.5f / 2.75f) {
    const float u = t - 2.25f / 2.75f;
    b = 7.5625f * u * u + 0.9375f;
  } else {
    const float u = t - 2.625f / 2.75f;
    b = 7.5625f * u * u + 0.984375f;
  }
  return s + d * b;
}
float T::EaseInBounce(float s, float e, float t) {
  const float d = e - s;
  // Plays the outgoing bounce backwards in time and upside down, so the small bounces come first.
  return s + d - EaseOutBounce(0, d, 1 - t);
}
float T::EaseInOutBounce(float s, float e, float t) {
  const float d = e - s;
  // Each half runs a full bounce over the whole distance d and halves the result, which makes the
  // two meet at s + d / 2.
  if (t < 0.5f) return s + EaseInBounce(0, d, 2 * t) / 2;
  return s + d / 2 + EaseOutBounce(0, d, 2 * t - 1) / 2;
}
float T::EaseInBack(float s, float e, float t) {
  const float k = 1.70158f;
  // Negative while t is below k / (k + 1), about 0.63, so the value first backs away from the
  // target, by about 10% of the range at its lowest.
  return s + (e - s) * t * t * ((k + 1) * t - k);
}
float T::EaseOutBack(float s, float e, float t) {
  const float k = 1.70158f, u = t - 1;
  return s + (e - s) * (u * u * ((k + 1) * u + k) + 1);
}
float T::EaseInOutBack(float s, float e, float t) {
  // The larger k makes up for each half covering only half the range: the dip stays near 10% of
  // the full distance.
  const float k = 1.70158f * 1.525f, d = e - s, u = 2 * t;
  if (u < 1) return s + d / 2 * (u * u * ((k + 1) * u - k));
  const float v = u - 2;
  return s + d / 2 * (v * v * ((k + 1) * v + k) + 2);
}
float T::EaseInElastic(float s, float e, float t) {
  const float d = e - s;
  // The end points are returned directly because the formula misses the start: at t = 0 it would
  // leave about 0.0005 of the range.
  if (t == 0) return s;
  if (t == 1) return s + d;
  return s - d * Pow2(10 * (t - 1)) * std::sin((t - 1 - 0.075f) * (2 * kPi) / 0.3f);
}
float T::EaseOutElastic(float s, float e, float t) {
  const float d = e - s;
  if (t == 0) return s;
  if (t == 1) return s + d;
  return s + d + d * Pow2(-10 * t) * std::sin((t - 0.075f) * (2 * kPi) / 0.3f);
}
float T::EaseInOutElastic(float s, float e, float t) {
  const float d = e - s;
  if (t == 0) return s;
  if (2 * t == 2) return s + d;
  // u runs from -1 to 1 with the midpoint at 0. There the sine is -1, so both branches give s + d
  // / 2.
  const float u = 2 * t - 1;
  if (2 * t < 1) return s - d / 2 * Pow2(10 * u) * std::sin((u - 0.075f) * (2 * kPi) / 0.3f);
  return s + d + d / 2 * Pow2(-10 * u) * std::sin((u - 0.075f) * (2 * kPi) / 0.3f);
}

const std::array<T::LerpFunction, T::kCount>& T::functions() {
  // Built on the first call, so it is ready even for a caller that runs during static
  // initialisation.
  static const std::array<LerpFunction, kCount> table = {
      EaseInQuad,     EaseOutQuad,     EaseInOutQuad,  EaseInCubic, EaseOutCubic,  EaseInOutCubic,
      EaseInQuart,    EaseOutQuart,    EaseInOutQuart, EaseInQuint, EaseOutQuint,  EaseInOutQuint,
      EaseInSine,     EaseOutSine,     EaseInOutSine,  EaseInExpo,  EaseOutExpo,   EaseInOutExpo,
      EaseInCirc,     EaseOutCirc,     EaseInOutCirc,  Linear,      Spring,        EaseInBounce,
      EaseOutBounce,  EaseInOutBounce, EaseInBack,     EaseOutBack, EaseInOutBack, EaseInElastic,
      EaseOutElastic, EaseInOutElastic};
  return table;
}

float T::Lerp(float start, float end, float value, ELerpType type) {
  const int i = static_cast<int>(type);
  // A value outside the table, such as a bad number cast to the enum, falls back to the clamped
  // straight line.
  if (i < 0 || i >= kCount) return Linear(start, end, value);
  return functions()[static_cast<std::size_t>(i)](start, end, value);
}
Engine::Color T::Lerp(Engine::Color a, Engine::Color b, float v, ELerpType type) {
  // Alpha is eased like the other channels. Curves that overshoot can push a channel outside the
  // range of its two ends.
  return {Lerp(a.r, b.r, v, type), Lerp(a.g, b.g, v, type), Lerp(a.b, b.b, v, type),
          Lerp(a.a, b.a, v, type)};
}
Engine::Vec2 T::Lerp(Engine::Vec2 a, Engine::Vec2 b, float v, ELerpType type) {
  return {Lerp(a.x, b.x, v, type), Lerp(a.y, b.y, v, type)};
}
Engine::Vec3 T::Lerp(Engine::Vec3 a, Engine::Vec3 b, float v, ELerpType type) {
  return {Lerp(a.x, b.x, v, type), Lerp(a.y, b.y, v, type), Lerp(a.z, b.z, v, type)};
}

namespace {
// The variable exists so that the lambda runs once during static initialisation; i serves both as
// position in the list and as the enum value registered for that name.
const bool kEnumNames = [] {
  const char* names[] = {"eInQuad",      "eOutQuad",     "eInOutQuad", "eInCubic",    "eOutCubic",
                         "eInOutCubic",  "eInQuart",     "eOutQuart",  "eInOutQuart", "eInQuint",
                         "eOutQuint",    "eInOutQuint",  "eInSine",    "eOutSine",    "eInOutSine",
                         "eInExpo",      "eOutExpo",     "eInOutExpo", "eInCirc",     "eOutCirc",
                         "eInOutCirc",   "eLinear",      "eSpring",    "eInBounce",   "eOutBounce",
                         "eInOutBounce", "eInBack",      "eOutBack",   "eInOutBack",  "eInElastic",
                         "eOutElastic",  "eInOutElastic"};
  std::vector<std::pair<std::string, int>> list;
  for (int i = 0; i < TransitionUtils::kCount; ++i) list.emplace_back(names[i], i);
  Engine::RegisterEnumNames<TransitionUtils::ELerpType>(std::move(list));
  return true;
}();
}  // namespace

}  // namespace Korvane::UI
