// Easing functions at their start, middle and end.
#include <gtest/gtest.h>

#include <cmath>

#include "Z_External/KorvaneFramework/ui/TransitionUtils.h"

namespace {
using T = Korvane::UI::TransitionUtils;

// Expected values are 2 + 4f, f being the eased fraction. At one half, eInQuad has f = 0.25 and
// gives 3, while eOutQuad has 0.75 and gives 5; the in-out curves cross the middle at 4.
TEST(Easing, StartMiddleAndEnd) {
  struct Case {
    T::ELerpType type;
    // The exponential curves miss an end slightly: eInExpo starts at 2 + 4/1024, about 2.0039, and
    // not at 2.
    float at0, atHalf, at1;
  };
  // From 2 to 6 (d = 4).
  const Case cases[] = {
      {T::eInQuad, 2, 3, 6},
      {T::eOutQuad, 2, 5, 6},
      {T::eInOutQuad, 2, 4, 6},
      {T::eInCubic, 2, 2.5f, 6},
      {T::eOutCubic, 2, 5.5f, 6},
      {T::eInOutCubic, 2, 4, 6},
      {T::eInQuart, 2, 2.25f, 6},
      {T::eOutQuart, 2, 5.75f, 6},
      {T::eInOutQuart, 2, 4, 6},
      {T::eInQuint, 2, 2.125f, 6},
      {T::eOutQuint, 2, 5.875f, 6},
      {T::eInOutQuint, 2, 4, 6},
      {T::eInSine, 2, 2 + 4 - 4 * std::cos(0.7853982f), 6},
      {T::eOutSine, 2, 2 + 4 * std::sin(0.7853982f), 6},
      {T::eInOutSine, 2, 4, 6},
      {T::eInExpo, 2 + 4 * std::pow(2.0f, -10.0f), 2.125f, 6},
      {T::eOutExpo, 2, 5.875f, 6 - 4 * std::pow(2.0f, -10.0f)},
      {T::eInOutExpo, 2 + 2 * std::pow(2.0f, -10.0f), 4, 6 - 2 * std::pow(2.0f, -10.0f)},
      {T::eInCirc, 2, 2 - 4 * (std::sqrt(0.75f) - 1), 6},
      {T::eOutCirc, 2, 2 + 4 * std::sqrt(0.75f), 6},
      {T::eInOutCirc, 2, 4, 6},
      {T::eLinear, 2, 4, 6},
      {T::eOutBounce, 2, 2 + 4 * 0.765625f, 6},
      {T::eInBounce, 2, 6 - 4 * 0.765625f, 6},
      {T::eInOutBounce, 2, 4, 6},
      {T::eInElastic, 2, 2 - 4 * std::pow(2.0f, -5.0f) * std::sin((-0.575f) * 6.2831853f / 0.3f),
       6},
      {T::eOutElastic, 2, 6 + 4 * std::pow(2.0f, -5.0f) * std::sin((0.425f) * 6.2831853f / 0.3f),
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The tolerance is far below the 0.0039 and 0.0020 by which the exponential curves miss their
    // ends, so snapping them to the exact end would fail here.
    EXPECT_NEAR(T::Lerp(2, 6, 0, c.type), c.at0, 1e-4f);
    EXPECT_NEAR(T::Lerp(2, 6, 0.5f, c.type), c.atHalf, 1e-4f);
    EXPECT_NEAR(T::Lerp(2, 6, 1, c.type), c.at1, 1e-4f);
  }
}

// These comparisons allow no rounding error, so the functions must return the given start or end
// value itself.
TEST(Easing, ExactEndsWhereTheFormulaGivesThem) {
  EXPECT_EQ(T::EaseOutBounce(0, 1, 1), 1.0f);
  EXPECT_EQ(T::EaseInElastic(3, 7, 0), 3.0f);
  EXPECT_EQ(T::EaseInElastic(3, 7, 1), 7.0f);
  EXPECT_EQ(T::EaseOutElastic(3, 7, 0), 3.0f);
  EXPECT_EQ(T::EaseOutElastic(3, 7, 1), 7.0f);
  EXPECT_EQ(T::EaseInOutElastic(3, 7, 1), 7.0f);
  EXPECT_EQ(T::Linear(0, 10, 2), 10.0f);  // only Linear and Spring clamp
  EXPECT_EQ(T::Spring(0, 10, 1), 10.0f);
  // At a time of 2 the quadratic gives 10 * 4 = 40: callers must keep the time within 0 to 1
  // themselves.
  EXPECT_GT(T::EaseInQuad(0, 10, 2), 10.0f);
  // Adding or removing an easing function changes this count.
  EXPECT_EQ(T::functions().size(), 32u);
  // Colours are blended per channel, alpha included.
  const auto c = T::Lerp(Engine::Color(0, 0, 0, 0), Engine::Color(1, 1, 1, 1), 0.5f, T::eLinear);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
}

}  // namespace
