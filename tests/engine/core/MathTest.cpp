/*
 * Checks the engine's maths helpers, from scalars and angles through vectors, rotations and
 * matrices to colours, planes and rays. The tests share no changing state; many walk a table of
 * cases and name the failing row. Positions are compared by distance and rotations by the angle
 * between them, since two quaternions of opposite sign are the same turn. Together they pin the
 * conventions that other code can lean on: angles in degrees, positive yaw turning +z towards +x,
 * and Euler angles applied z, x, y. Degenerate input such as a zero vector or an empty range must
 * give a defined result, not NaN.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/Math.h"

namespace Engine {
namespace {

using namespace Mathf;

// Right, up and forward in the engine's convention.
const Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

::testing::AssertionResult VecNear(Vec3 expected, Vec3 actual, float tol = 1e-4f) {
  // The tolerance bounds the distance between the points, not each component. A NaN anywhere makes
  // the comparison false and so fails.
  if (glm::length(expected - actual) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Same rotation: q and -q both count.
::testing::AssertionResult SameRotation(Quat expected, Quat actual, float tolDegrees = 1e-2f) {
  // Relies on Angle treating both signs of a quaternion as equal, which AngleAndInterpolation
  // checks on its own.
  const float angle = Mathf::Angle(expected, actual);
  if (angle <= tolDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// ---- scalars ----

TEST(MathScalar, DeltaAngleWrapsIntoHalfOpenRange) {
  struct Case {
    float current, target, expected;
  };
  // The plain difference is brought into the range by whole turns: 10 to 350 is 340, which becomes
  // -20, and -370 to 370 is 740, which becomes 20.
  const Case cases[] = {
      {0, 180, 180},   {180, 0, 180}, {0, -180, 180},     {10, 350, -20}, {350, 10, 20},
      {0, 540, 180},   {0, 720, 0},   {0, 181, -179},     {0, -181, 179}, {720, 725, 5},
      {-370, 370, 20}, {90, 90, 0},   {0, 359.5f, -0.5f},
  };
  for (const Case& c : cases) {
    const float d = DeltaAngle(c.current, c.target);
    EXPECT_NEAR(d, c.expected, 1e-3f) << c.current << " -> " << c.target;
    // Open at -180 and closed at 180, so a half turn has a single answer, +180, whichever way it
    // is asked.
    EXPECT_GT(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }
}

TEST(MathScalar, AnglesInterpolateTheShortWayRound) {
  // The midpoint may come out as 0 or as 360, so it is compared as an angle and not as a number.
  EXPECT_NEAR(DeltaAngle(0, LerpAngle(350, 10, 0.5f)), 0, 1e-3f);
  // The result is not wrapped: 350 plus the short way of 20 is 370.
  EXPECT_NEAR(LerpAngle(350, 10, 2.0f), 370, 1e-3f);  // t clamped
  EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355, 1e-3f);
  // A step larger than the 20 degrees left gives the target as it was passed in, 10 and not 370.
  EXPECT_NEAR(MoveTowardsAngle(350, 10, 30), 10, 1e-3f);
  EXPECT_NEAR(MoveTowardsAngle(10, 350, 5), 5, 1e-3f);
}

TEST(MathScalar, InterpolationClampsAndDegenerateInverseIsZero) {
  EXPECT_FLOAT_EQ(Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(Lerp(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(LerpUnclamped(0, 10, 2), 20);
  // An empty range would divide by zero; the answer is 0 even for a value far outside it.
  EXPECT_FLOAT_EQ(InverseLerp(5, 5, 5), 0);
  EXPECT_FLOAT_EQ(InverseLerp(5, 5, 100), 0);
  EXPECT_FLOAT_EQ(InverseLerp(10, 20, 15), 0.5f);
  // A reversed range works too: (12 - 20) / (10 - 20) is 0.8.
  EXPECT_FLOAT_EQ(InverseLerp(20, 10, 12), 0.8f);
  EXPECT_FLOAT_EQ(InverseLerp(10, 20, 30), 1);
  // Ordinary comparisons with NaN are all false, so a clamp must be written so that NaN ends up at
  // 0.
  EXPECT_FLOAT_EQ(Clamp01(std::nanf("")), 0);
  EXPECT_FLOAT_EQ(SmoothStep(2, 4, 0.5f), 3);
  EXPECT_FLOAT_EQ(SmoothStep(2, 4, 5), 4);
}

TEST(MathScalar, MoveTowardsStopsOnTarget) {
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 30), 10);
  EXPECT_FLOAT_EQ(MoveTowards(0, -10, 3), -3);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, -3), -3);  // negative steps move away
}

TEST(MathScalar, RoundingSendsHalvesToEvenAndSaturates) {
  struct Case {
    float in;
    int round, floor, ceil;
  };
  // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. Values beyond the range of int
  // stop at its ends, because converting them directly is undefined in C++.
  const Case cases[] = {
      {0.5f, 0, 0, 1},
      {1.5f, 2, 1, 2},
      {2.5f, 2, 2, 3},
      {-0.5f, 0, -1, 0},
      {-1.5f, -2, -2, -1},
      {-2.5f, -2, -3, -2},
      {2.4f, 2, 2, 3},
      {2.6f, 3, 2, 3},
      {-2.6f, -3, -3, -2},
      {7.0f, 7, 7, 7},
      {1e20f, INT_MAX, INT_MAX, INT_MAX},
      {-1e20f, INT_MIN, INT_MIN, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToInt(c.in), c.round) << c.in;
    // For the huge inputs the expected integer is the saturated limit, which is not what rounding
    // the float gives.
    if (std::abs(c.in) < 1e6f) {
      EXPECT_FLOAT_EQ(Round(c.in), static_cast<float>(c.round)) << c.in;
    }
    EXPECT_EQ(FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(CeilToInt(c.in), c.ceil) << c.in;
  }
  EXPECT_EQ(RoundToInt(std::nanf("")), 0);
  EXPECT_EQ(FloorToInt(Infinity), INT_MAX);
}

TEST(MathScalar, RepeatAndPingPongHandleNegativeTime) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // Repeat stays non-negative where fmod would not: -1 over 3 gives 2. PingPong has a period of
  // twice the length: 4 over 3 has turned back at 3 and stands at 2.
  const Case cases[] = {
      {0, 3, 0, 0}, {4, 3, 1, 2},          {-1, 3, 2, 1},
      {6, 3, 0, 0}, {7.5f, 3, 1.5f, 1.5f}, {5, 0, 0, 0},  // degenerate length
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t << " / " << c.length;
    EXPECT_NEAR(PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t << " / " << c.length;
  }
  // Adding 360 to a tiny negative remainder rounds to exactly 360 in float, which lies outside the
  // half-open range.
  EXPECT_LT(Repeat(-1e-9f, 360), 360.0f);
}

TEST(MathScalar, SignAndApproximately) {
  EXPECT_EQ(Sign(0), 1);
  // Negative zero compares equal to zero, so it counts as positive as well.
  EXPECT_EQ(Sign(-0.0f), 1);
  EXPECT_EQ(Sign(-3), -1);
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Approximately(100000.0f, 100000.5f));  // relative above 1
  // Near zero a purely relative tolerance would shrink to nothing, yet the absolute one must still
  // tell 1e-4 from 0.
  EXPECT_FALSE(Approximately(0, 1e-4f));
  // Infinity minus infinity is NaN, so a test on the difference alone would call these unequal.
  EXPECT_TRUE(Approximately(Infinity, Infinity));
}

TEST(MathScalar, SmoothDampArrivesWithoutOvershootAndHonoursMaxSpeed) {
  float value = 0, velocity = 0, previous = 0;
  for (int i = 0; i < 200; ++i) {
    // The velocity is passed by reference and carries the motion from one call to the next; the
    // caller keeps it, and resets it before an unrelated movement.
    value = SmoothDamp(value, 10, velocity, 0.3f, Infinity, 1.0f / 60);
    EXPECT_LE(value, 10.0f);
    EXPECT_GE(value, previous);
    previous = value;
  }
  EXPECT_NEAR(value, 10, 1e-2f);

  value = 0, velocity = 0;
  for (int i = 0; i < 10; ++i) value = SmoothDamp(value, 100, velocity, 0.1f, 5, 0.1f);
  EXPECT_LE(value, 5.0f + 1e-3f);  // 10 steps of 0.1 s at 5 units/s

  // A step that would fly past the target stops on it, at rest.
  velocity = 100;
  EXPECT_FLOAT_EQ(SmoothDamp(0, 1, velocity, 0.1f, Infinity, 0.1f), 1);
  EXPECT_FLOAT_EQ(velocity, 0);

  // With no time elapsed nothing may change: the value stays and the velocity is kept, although
  // deriving it from distance over time would divide by zero.
  velocity = 3;
  EXPECT_FLOAT_EQ(SmoothDamp(1, 10, velocity, 0.3f, Infinity, 0), 1);
  EXPECT_FLOAT_EQ(velocity, 3);

  Vec3 v(0), vel(0);
  for (int i = 0; i < 300; ++i) v = SmoothDamp(v, Vec3(3, 0, 4), vel, 0.2f, Infinity, 1.0f / 60);
  EXPECT_TRUE(VecNear(Vec3(3, 0, 4), v, 1e-2f));
}

// ---- vectors ----

TEST(MathVector, NormalizedNeverProducesNaN) {
  EXPECT_EQ(Normalized(Vec3(0)), Vec3(0));
  // Too short to carry a reliable direction, so it is treated as zero and not blown up to unit
  // length.
  EXPECT_EQ(Normalized(Vec3(1e-7f, 0, 0)), Vec3(0));
  EXPECT_EQ(Normalized(Vec2(0)), Vec2(0));
  EXPECT_NEAR(Magnitude(Normalized(Vec3(3, -4, 12))), 1, 1e-6f);
  // Projecting onto a zero vector would be 0 / 0; the result is zero instead.
  EXPECT_EQ(Project(Vec3(1, 2, 3), Vec3(0)), Vec3(0));
  // The axis has length 5 on purpose: neither it nor a plane normal needs to be normalised by the
  // caller.
  EXPECT_TRUE(VecNear(Vec3(0, 2, 0), Project(Vec3(1, 2, 3), Vec3(0, 5, 0))));
  EXPECT_TRUE(VecNear(Vec3(1, 0, 3), ProjectOnPlane(Vec3(1, 2, 3), Vec3(0, 5, 0))));
  EXPECT_TRUE(VecNear(Vec3(1, 1, 0), Reflect(Vec3(1, -1, 0), kY)));
}

TEST(MathVector, AngleIsUnsignedAndSafeForEdgeVectors) {
  // A zero vector has no direction, so the angle is defined as 0 on either side.
  EXPECT_FLOAT_EQ(Angle(Vec3(0), kX), 0);
  EXPECT_FLOAT_EQ(Angle(kX, Vec3(0)), 0);
  EXPECT_NEAR(Angle(kX, -kX), 180, 1e-4f);
  EXPECT_NEAR(Angle(kX, kY), 90, 1e-4f);
  // Non-unit parallel vectors: a dot just past 1 must not turn into NaN.
  const Vec3 v(0.3f, 0.7f, 1.9f);
  EXPECT_NEAR(Angle(v, v * 3.0f), 0, 1e-2f);
  // Small angles keep their precision.
  EXPECT_NEAR(Angle(kZ, Rotate(AngleAxis(0.01f, kY), kZ)), 0.01f, 1e-4f);
  EXPECT_NEAR(Angle(Vec2(1, 0), Vec2(-1, 1)), 135, 1e-4f);
}

TEST(MathVector, SignedAngleFollowsTheEngineRotationSense) {
  struct Case {
    Vec3 from, to, axis;
    float expected;
  };
  // Each row gives the axis as well as the pair, because the sign only has meaning when seen along
  // an axis.
  const Case cases[] = {
      {kZ, kX, kY, 90},    // yaw: +z turns towards +x
      {kX, kZ, kY, -90},   //
      {kZ, -kY, kX, 90},   // pitch: forward tilts down
      {kZ, kY, kX, -90},   //
      {kX, kY, kZ, 90},    // roll: +x turns towards +y
      {kZ, kX, -kY, -90},  // flipped axis flips the sign
      {kZ, Vec3(1, 0, 1), kY, 45},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
    // The same sense as the rotations: turning from by the angle about axis gives to.
    const Vec3 turned = Rotate(AngleAxis(c.expected, c.axis), c.from);
    // The turned vector keeps its unit length, so the target is normalised before comparing; the
    // last row's has length √2.
    EXPECT_TRUE(VecNear(Normalized(c.to), turned));
  }
  // In two dimensions counter-clockwise is positive, from +x towards +y.
  EXPECT_NEAR(SignedAngle(Vec2(1, 0), Vec2(0, 1)), 90, 1e-4f);
  EXPECT_NEAR(SignedAngle(Vec2(0, 1), Vec2(1, 0)), -90, 1e-4f);
}

TEST(MathVector, MoveTowardsAndClampMagnitude) {
  EXPECT_TRUE(VecNear(Vec3(3, 0, 0), MoveTowards(Vec3(0), Vec3(10, 0, 0), 3)));
  // A step longer than the way left lands on the target itself, so exact equality holds.
  EXPECT_EQ(MoveTowards(Vec3(0), Vec3(1, 1, 1), 5), Vec3(1, 1, 1));
  // Already there and with no step to take: dividing by the distance would give NaN.
  EXPECT_EQ(MoveTowards(Vec3(2), Vec3(2), 0), Vec3(2));
  EXPECT_TRUE(VecNear(Vec3(0, 0, 2), ClampMagnitude(Vec3(0, 0, 7), 2)));
  EXPECT_EQ(ClampMagnitude(Vec3(0, 1, 0), 2), Vec3(0, 1, 0));
}

TEST(MathVector, SlerpTurnsDirectionAndBlendsLength) {
  const Vec3 half = Slerp(Vec3(1, 0, 0), Vec3(0, 0, 3), 0.5f);
  // Length and direction blend separately: lengths 1 and 3 meet at 2, while the direction turns
  // half of the 90 degrees.
  EXPECT_NEAR(Magnitude(half), 2, 1e-4f);
  EXPECT_NEAR(Angle(half, Vec3(1, 0, 1)), 0, 1e-2f);
  const Vec3 opposite = Slerp(kX, -kX, 0.5f);  // any perpendicular will do
  EXPECT_NEAR(Magnitude(opposite), 1, 1e-4f);
  EXPECT_NEAR(Dot(opposite, kX), 0, 1e-4f);
  // The factor is clamped, so 3 acts as 1.
  EXPECT_EQ(Slerp(kX, kZ, 3), Slerp(kX, kZ, 1));
}

TEST(MathVector, ClosestPointOnSegmentClampsToEnds) {
  const Vec3 a(0, 0, 0), b(10, 0, 0);
  EXPECT_TRUE(VecNear(Vec3(4, 0, 0), ClosestPointOnSegment(Vec3(4, 5, 0), a, b)));
  EXPECT_TRUE(VecNear(a, ClosestPointOnSegment(Vec3(-4, 5, 0), a, b)));
  EXPECT_TRUE(VecNear(b, ClosestPointOnSegment(Vec3(14, 5, 0), a, b)));
  // A segment of no length has no direction to project on; its one point is the answer.
  EXPECT_TRUE(VecNear(a, ClosestPointOnSegment(Vec3(1, 1, 1), a, a)));
  EXPECT_EQ(ClosestPointOnSegment(Vec2(5, 5), Vec2(0), Vec2(2, 0)), Vec2(2, 0));
  // The distance to the x axis is the root of 9 + 16, which is 5. Clamping to the segment would
  // have given more.
  EXPECT_NEAR(DistancePointToLine(Vec3(20, 3, 4), a, b), 5, 1e-4f);  // beyond b: still the line
  // When both points coincide there is no line, and the distance to the point is used: 3 and 4
  // give 5.
  EXPECT_NEAR(DistancePointToLine(Vec3(3, 4, 0), a, a), 5, 1e-4f);
}

TEST(MathVector, ClosestPointsBetweenSegments) {
  struct Case {
    const char* name;
    Vec3 a0, a1, b0, b1;
    Vec3 onFirst, onSecond;
  };
  // Clamping one point can move the other. In "beyond second's end" the second line would meet y =
  // 0 at x = 3.67, past its end; it is held at (3, -2, 1), and the point on the first must then be
  // found again, at x = 3. Parallel and zero-length segments need paths of their own, as the usual
  // equations have no single solution there.
  const Case cases[] = {
      {"crossing skew", {-1, 0, 0}, {1, 0, 0}, {0, -1, 2}, {0, 1, 2}, {0, 0, 0}, {0, 0, 2}},
      {"beyond first's end", {0, 0, 0}, {1, 0, 0}, {3, -1, 1}, {3, 1, 1}, {1, 0, 0}, {3, 0, 1}},
      {"beyond second's end", {0, 0, 0}, {10, 0, 0}, {2, -5, 1}, {3, -2, 1}, {3, 0, 0}, {3, -2, 1}},
      {"both ends", {0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 5, 0}, {1, 0, 0}, {2, 1, 0}},
      {"parallel apart", {0, 0, 0}, {1, 0, 0}, {3, 2, 0}, {5, 2, 0}, {1, 0, 0}, {3, 2, 0}},
      {"first is a point", {2, 3, 0}, {2, 3, 0}, {0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {2, 0, 0}},
      {"second is a point", {0, 0, 0}, {4, 0, 0}, {9, 1, 0}, {9, 1, 0}, {4, 0, 0}, {9, 1, 0}},
      {"both are points", {1, 2, 3}, {1, 2, 3}, {4, 6, 3}, {4, 6, 3}, {1, 2, 3}, {4, 6, 3}},
      {"point before the second's start",
       {-2, 1, 0},
       {-2, 1, 0},
       {0, 0, 0},
       {4, 0, 0},
       {-2, 1, 0},
       {0, 0, 0}},
      // Shorter than the point threshold of a naive test, still a segment.
      {"first is very short",
       {2, 1, 0},
       {2, 1.00002f, 0},
       {0, 0, 0},
       {4, 0, 0},
       {2, 1, 0},
       {2, 0, 0}},
      {"antiparallel apart", {0, 0, 0}, {1, 0, 0}, {5, 2, 0}, {3, 2, 0}, {1, 0, 0}, {3, 2, 0}},
      {"parallel, second behind",
       {0, 0, 0},
       {1, 0, 0},
       {-1, 1, 0},
       {-3, 1, 0},
       {0, 0, 0},
       {-1, 1, 0}},
      {"parallel far from the origin",
       {500, 0, 300},
       {501, 0, 300},
       {503, 1, 300},
       {504, 1, 300},
       {501, 0, 300},
       {503, 1, 300}},
  };
  for (const Case& c : cases) {
    const SegmentClosestPoints r = ClosestPointsBetweenSegments(c.a0, c.a1, c.b0, c.b1);
    EXPECT_TRUE(VecNear(c.onFirst, r.onFirst)) << c.name;
    EXPECT_TRUE(VecNear(c.onSecond, r.onSecond)) << c.name;
  }
  // Overlapping parallel segments: any pair at the gap distance is right, as
  // long as both points lie on their segments.
  struct Overlapping {
    const char* name;
    Vec3 a0, a1, b0, b1;
    float gap;
  };
  const Overlapping overlapping[] = {
      {"same direction", {0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {3, 1, 0}, 1},
      {"opposite directions", {0, 0, 0}, {4, 0, 0}, {3, 0, 2}, {-1, 0, 2}, 2},
      {"collinear", {0, 0, 0}, {0, 0, 4}, {0, 0, 3}, {0, 0, 6}, 0},
      {"long and vertical", {0, 0, 0}, {0, 50, 0}, {0.5f, 10, 0}, {0.5f, 60, 0}, 0.5f},
  };
  for (const Overlapping& c : overlapping) {
    const SegmentClosestPoints r = ClosestPointsBetweenSegments(c.a0, c.a1, c.b0, c.b1);
    EXPECT_NEAR(Distance(r.onFirst, r.onSecond), c.gap, 1e-4f) << c.name;
    // A point already on its segment is its own closest point, so this checks membership without
    // fixing which pair was chosen.
    EXPECT_TRUE(VecNear(r.onFirst, ClosestPointOnSegment(r.onFirst, c.a0, c.a1))) << c.name;
    EXPECT_TRUE(VecNear(r.onSecond, ClosestPointOnSegment(r.onSecond, c.b0, c.b1))) << c.name;
  }
}

// ---- quaternions ----

TEST(MathQuat, BasicRotationsFollowTheEngineConvention) {
  EXPECT_TRUE(VecNear(kX, Rotate(AngleAxis(90, kY), kZ)));
  EXPECT_TRUE(VecNear(-kY, Rotate(AngleAxis(90, kX), kZ)));
  EXPECT_TRUE(VecNear(kY, Rotate(AngleAxis(90, kZ), kX)));
  // z first, then x, then y: the orders give different results on these.
  EXPECT_TRUE(VecNear(-kY, Rotate(Euler(90, 90, 0), kZ)));
  // Roll first takes +x to +y, which yaw leaves alone. With yaw first, +x would go to -z and roll
  // would leave it there.
  EXPECT_TRUE(VecNear(kY, Rotate(Euler(0, 90, 90), kX)));
  EXPECT_TRUE(VecNear(kX, Rotate(Euler(Vec3(0, 90, 0)), kZ)));
  // No axis means no rotation, rather than a quaternion of NaN.
  EXPECT_TRUE(SameRotation(Identity(), AngleAxis(45, Vec3(0))));
}

TEST(MathQuat, ToEulerGivesCanonicalAnglesThatReproduceTheRotation) {
  struct Case {
    Vec3 in;
    bool canonical;  // in (mod 360) is what ToEuler should give back
  };
  // Angles come back as given only while the pitch stays within a quarter turn. Past it another
  // triple describes the same rotation: (120, 40, 70) equals (60, 220, 250). At a pitch of exactly
  // 90 or -90, yaw and roll turn about the same line, so only their combination can be recovered.
  const Case cases[] = {
      {{0, 0, 0}, true},          {{30, 45, 60}, true},   {{-45, -30, -10}, true},
      {{10, 370, -20}, true},     {{0, 359.9f, 0}, true}, {{89.9f, 10, 20}, true},
      {{90, 0, 0}, true},         {{-90, 0, 0}, true},    {{90, 30, 20}, false},
      {{-90, 30, 20}, false},     {{180, 0, 0}, false},   {{120, 40, 70}, false},
      {{89.999f, 200, 5}, false},
  };
  for (const Case& c : cases) {
    const Quat q = Euler(c.in);
    const Vec3 e = ToEuler(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      if (c.canonical) {
        // Compared round the circle, since -45 comes back as 315.
        EXPECT_NEAR(DeltaAngle(e[i], c.in[i]), 0, 1e-2f) << "axis " << i;
      }
    }
    // Holds for every row, canonical or not: whatever angles are chosen, they must rebuild the
    // same rotation.
    EXPECT_TRUE(SameRotation(q, Euler(e))) << c.in.x << ", " << c.in.y << ", " << c.in.z;
  }
}

TEST(MathQuat, ToEulerRoundTripsAcrossTheWholeGrid) {
  // Steps of 15 degrees land exactly on the poles at 90 and -90, where the conversion is most
  // delicate. All values are whole numbers, so the float counters do not drift and the last one is
  // reached.
  for (float x = -180; x <= 180; x += 15) {
    for (float y = -180; y <= 180; y += 45) {
      for (float z = -180; z <= 180; z += 45) {
        const Quat q = Euler(x, y, z);
        // Stops at the first mismatch; otherwise a broken conversion could report up to 2025 of
        // them.
        ASSERT_TRUE(SameRotation(q, Euler(ToEuler(q)))) << x << ", " << y << ", " << z;
      }
    }
  }
}

TEST(MathQuat, LookRotationPointsForwardAndKeepsUpUp) {
  // Includes directions that are not of unit length and one almost straight down, where forward
  // and up are nearly parallel.
  const Vec3 cases[] = {
      kZ, kX, -kZ, -kX, kY, -kY, Vec3(1, 1, 1), Vec3(0, -5, 0.001f), Vec3(3, 0, -4)};
  for (const Vec3& forward : cases) {
    const Quat q = LookRotation(forward);
    EXPECT_NEAR(glm::length(q), 1, 1e-5f);
    EXPECT_TRUE(VecNear(Normalized(forward), Rotate(q, kZ), 1e-3f));
    // Right stays level, so up never points below the horizon.
    EXPECT_NEAR(Rotate(q, kX).y, 0, 1e-3f);
    EXPECT_GE(Rotate(q, kY).y, -1e-4f);
  }
  // Straight up or down: the shortest turn, so right stays +x.
  EXPECT_TRUE(VecNear(kX, Rotate(LookRotation(kY), kX)));
  // Looking straight up tips the top of the frame backwards, to -z.
  EXPECT_TRUE(VecNear(-kZ, Rotate(LookRotation(kY), kY)));
  EXPECT_TRUE(VecNear(kZ, Rotate(LookRotation(-kY), kY)));
  // With no direction to look in, the result is no rotation.
  EXPECT_TRUE(SameRotation(Identity(), LookRotation(Vec3(0))));
  EXPECT_TRUE(SameRotation(Identity(), LookRotation(kZ)));
  EXPECT_TRUE(SameRotation(AngleAxis(90, kY), LookRotation(kX)));
  // A custom up rolls the frame.
  const Quat rolled = LookRotation(kZ, kX);
  EXPECT_TRUE(VecNear(kX, Rotate(rolled, kY)));
  EXPECT_TRUE(VecNear(kZ, Rotate(rolled, kZ)));
}

TEST(MathQuat, FromToRotationMapsFromOntoTo) {
  const Vec3 pairs[][2] = {
      {kZ, kX}, {kZ, kZ}, {kZ, -kZ}, {kY, -kY}, {Vec3(1, 2, 3), Vec3(-3, 0.5f, 2)}, {kX, -kX}};
  for (const auto& p : pairs) {
    // For opposite directions the cross product is zero and gives no axis, so some perpendicular
    // one has to be picked; any of them makes the half turn.
    const Quat q = FromToRotation(p[0], p[1]);
    EXPECT_TRUE(VecNear(Normalized(p[1]), Rotate(q, Normalized(p[0])), 1e-3f));
    EXPECT_NEAR(Angle(q, Identity()), Angle(p[0], p[1]), 1e-2f);  // shortest turn
  }
  EXPECT_TRUE(SameRotation(Identity(), FromToRotation(Vec3(0), kX)));
}

TEST(MathQuat, RotateTowardsStepsWithoutOvershoot) {
  const Quat from = Identity(), to = AngleAxis(90, kY);
  EXPECT_NEAR(Angle(from, RotateTowards(from, to, 30)), 30, 1e-2f);
  EXPECT_TRUE(SameRotation(to, RotateTowards(from, to, 120)));
  EXPECT_TRUE(SameRotation(from, RotateTowards(from, to, 0)));
  Quat q = from;
  float left = 90;
  // The angle left goes 90, 65, 40, 15, 0, so four steps arrive and the other six must stay put
  // without trembling around the target.
  for (int i = 0; i < 10; ++i) {
    q = RotateTowards(q, to, 25);
    const float now = Angle(q, to);
    EXPECT_LE(now, left + 1e-3f);
    left = now;
  }
  EXPECT_TRUE(SameRotation(to, q));
  // The short way round: 350 degrees of yaw is 10 the other way.
  const Quat target = AngleAxis(350, kY);
  const Quat step = RotateTowards(from, target, 5);
  EXPECT_NEAR(Angle(step, target), 5, 1e-2f);
  // Tells the direction as well as the size: a step of 5 the long way round would also be 5
  // degrees from the start.
  EXPECT_TRUE(SameRotation(AngleAxis(-5, kY), step));
}

TEST(MathQuat, AngleAndInterpolation) {
  const Quat yaw90 = AngleAxis(90, kY);
  EXPECT_NEAR(Angle(Identity(), yaw90), 90, 1e-3f);
  // The negated quaternion is the same rotation, so the angle between them is 0 and not 360.
  EXPECT_NEAR(Angle(yaw90, -yaw90), 0, 1e-3f);
  // The cosine of half this angle differs from 1 by about 1.5e-8, which a float rounds away. An
  // angle taken from the cosine alone would therefore be 0.
  EXPECT_NEAR(Angle(Identity(), AngleAxis(0.02f, kX)), 0.02f, 1e-3f);
  EXPECT_TRUE(SameRotation(AngleAxis(45, kY), Slerp(Identity(), yaw90, 0.5f)));
  // The negated end must be flipped before blending; otherwise the path would take the long way of
  // 270 degrees.
  EXPECT_TRUE(SameRotation(AngleAxis(45, kY), Slerp(Identity(), -yaw90, 0.5f)));
  EXPECT_TRUE(SameRotation(yaw90, Slerp(Identity(), yaw90, 4)));
  EXPECT_TRUE(SameRotation(AngleAxis(180, kY), SlerpUnclamped(Identity(), yaw90, 2)));
  const Quat mid = Lerp(Identity(), -yaw90, 0.5f);
  // A straight blend of two unit quaternions is shorter than 1, so the result has to be normalised
  // again.
  EXPECT_NEAR(glm::length(mid), 1, 1e-5f);
  EXPECT_TRUE(SameRotation(AngleAxis(45, kY), mid));
  const Quat q = Euler(20, 30, 40);
  EXPECT_TRUE(SameRotation(Identity(), q * Inverse(q)));
}

// ---- matrices ----

TEST(MathMatrix, TRSScalesThenRotatesThenMoves) {
  const Mat4 m = TRS(Vec3(1, 2, 3), AngleAxis(90, kY), Vec3(2));
  // Traced in order: +x is scaled to length 2, the yaw takes it to (0, 0, -2), and the move by (1,
  // 2, 3) gives (1, 2, 1).
  EXPECT_TRUE(VecNear(Vec3(1, 2, 1), MultiplyPoint(m, kX)));
  // A vector is a direction, so the translation does not apply to it.
  EXPECT_TRUE(VecNear(Vec3(0, 0, -2), MultiplyVector(m, kX)));
  const Vec3 p(0.5f, -3, 7);
  EXPECT_TRUE(VecNear(p, MultiplyPoint(Inverse(m), MultiplyPoint(m, p))));
}

// ---- colours ----

TEST(MathColor, HSVRoundTrips) {
  struct Case {
    Color rgb;
    float h, s, v;
  };
  // Hue runs from 0 to 1, not in degrees, and greys, which have none, report 0. In the last row
  // the largest channel is 0.8 and the spread 0.6, so the saturation is 0.6 / 0.8 = 0.75 and the
  // hue (4 - 0.5) / 6 = 7/12.
  const Case cases[] = {
      {Color::Red(), 0, 1, 1},
      {Color::Green(), 1.0f / 3, 1, 1},
      {Color::Blue(), 2.0f / 3, 1, 1},
      {Color(1, 0, 1), 5.0f / 6, 1, 1},
      {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
      {Color::Black(), 0, 0, 0},
      {Color::White(), 0, 0, 1},
      {Color(0.2f, 0.5f, 0.8f), 7.0f / 12, 0.75f, 0.8f},
  };
  for (const Case& c : cases) {
    float h, s, v;
    RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-4f);
    EXPECT_NEAR(s, c.s, 1e-4f);
    EXPECT_NEAR(v, c.v, 1e-4f);
    const Color back = HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-4f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-4f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-4f);
  }
  // Hue wraps around.
  EXPECT_EQ(HSVToRGB(1.0f, 1, 1), Color::Red());
  // A hue of -1/3 wraps to 2/3, which is blue.
  EXPECT_NEAR(HSVToRGB(-1.0f / 3, 1, 1).b, 1, 1e-4f);
  EXPECT_NEAR(HSVToRGB(-1.0f / 3, 1, 1).g, 0, 1e-4f);
}

TEST(MathColor, HexParsing) {
  const std::optional<Color> orange = ColorFromHex("#FF8000");
  ASSERT_TRUE(orange.has_value());
  // Six digits leave out the alpha, which then means opaque; letters may be in either case.
  EXPECT_EQ(ToColor32(*orange), (Color32{255, 128, 0, 255}));
  const std::optional<Color> translucent = ColorFromHex("#ff800080");
  ASSERT_TRUE(translucent.has_value());
  EXPECT_EQ(ToColor32(*translucent), (Color32{255, 128, 0, 128}));
  // Only a hash followed by exactly six or eight hex digits passes. A general number parser might
  // accept the sign or the spaces in some of these, so every character has to be checked.
  for (const char* bad : {"", "#", "FF8000", "FF800080", "#FF800", "#FF80000", "#GG0000",
                          "#FF8000 ", " #FF8000", "#+F8000", "#FF80 00", "#FF8000800"}) {
    EXPECT_FALSE(ColorFromHex(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(MathColor, Color32ConversionClampsAndRoundTrips) {
  // Channels are clamped first, then rounded to the nearest step: 0.5 is 127.5 and becomes 128.
  EXPECT_EQ(ToColor32(Color(1.5f, -0.2f, 0.5f, 1)), (Color32{255, 0, 128, 255}));
  // Steps of 17 reach both ends, since 15 times 17 is 255.
  for (int i = 0; i < 256; i += 17) {
    const auto b = static_cast<std::uint8_t>(i);
    const Color32 c{b, static_cast<std::uint8_t>(255 - i), b, 7};
    EXPECT_EQ(ToColor32(FromColor32(c)), c);
  }
  const Color mid = Lerp(Color::Black(), Color::White(), 2);
  EXPECT_EQ(mid, Color::White());
}

// ---- planes and rays ----

TEST(MathGeometry, PlaneRaycastAndDistances) {
  const Plane ground(kY, Vec3(0, 2, 0));  // y == 2, facing up
  struct Case {
    const char* name;
    Ray ray;
    bool hit;
    float enter;
  };
  const Case cases[] = {
      {"down onto it", Ray(Vec3(0, 5, 0), -kY), true, 3},
      {"slanted", Ray(Vec3(0, 5, 0), Vec3(0, -1, 1)), true, 3 * std::sqrt(2.0f)},
      {"from below", Ray(Vec3(1, -1, 1), kY), true, 3},
      {"pointing away", Ray(Vec3(0, 5, 0), kY), false, -3},
      {"parallel", Ray(Vec3(0, 5, 0), kX), false, 0},
      {"starting on it", Ray(Vec3(4, 2, 4), -kY), true, 0},
  };
  for (const Case& c : cases) {
    // A value no case expects, so the check below proves that enter is written on a miss as well:
    // 0 when parallel, and the negative distance when the plane lies behind the ray.
    float enter = 99;
    EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.name;
    EXPECT_NEAR(enter, c.enter, 1e-4f) << c.name;
  }
  EXPECT_TRUE(ground.GetSide(Vec3(0, 3, 0)));
  EXPECT_FALSE(ground.GetSide(Vec3(0, 1, 0)));
  EXPECT_NEAR(ground.GetDistanceToPoint(Vec3(7, -1, 3)), -3, 1e-5f);
  EXPECT_TRUE(VecNear(Vec3(7, 2, 3), ground.ClosestPointOnPlane(Vec3(7, -1, 3))));
  // The order of the points decides the side: (0, 0, 1) cross (1, 0, 0) points up, and swapping
  // the last two would turn the normal down.
  const Plane fromPoints(Vec3(0, 2, 0), Vec3(0, 2, 1), Vec3(1, 2, 0));
  EXPECT_TRUE(VecNear(kY, fromPoints.normal));
  // The distance is the value that makes the normal dot a point, plus the distance, zero on the
  // plane: 2 + (-2).
  EXPECT_NEAR(fromPoints.distance, -2, 1e-5f);
}

TEST(MathGeometry, RaySphereHitsAndMisses) {
  const Vec3 center(0, 0, 10);
  struct Case {
    const char* name;
    Ray ray;
    bool hit;
    float enter;
  };
  // The radius is 2. Off centre, the ray passes at a squared distance of 1.44 + 0.81 = 2.25 from
  // the middle, so it enters √1.75 before z = 10, at about 8.68. A start inside counts as a hit at
  // 0.
  const Case cases[] = {
      {"head on", Ray(Vec3(0), kZ), true, 8},
      {"off to the side", Ray(Vec3(3, 0, 0), kZ), false, 0},
      {"off centre", Ray(Vec3(1.2f, 0.9f, 0), kZ), true, 10 - std::sqrt(4 - 2.25f)},
      {"behind", Ray(Vec3(0, 0, 20), kZ), false, 0},
      {"from inside", Ray(Vec3(0, 0, 10.5f), kX), true, 0},
  };
  for (const Case& c : cases) {
    float enter = -1;
    EXPECT_EQ(IntersectRaySphere(c.ray, center, 2, enter), c.hit) << c.name;
    // On a miss, nothing is promised here about enter.
    if (c.hit) {
      EXPECT_NEAR(enter, c.enter, 1e-2f) << c.name;
    }
  }
}

TEST(MathGeometry, RayBoundsHitsAndMisses) {
  const Bounds box(Vec3(0, 0, 10), Vec3(2, 2, 2));  // x, y in [-1, 1], z in [9, 11]
  struct Case {
    const char* name;
    Ray ray;
    bool hit;
    float enter;
  };
  // A ray parallel to an axis has zero direction components, so on those axes only the start
  // decides whether it can hit. The corner case leaves the y range at x = -2, before it enters the
  // x range at x = -1, so the two never overlap.
  const Case cases[] = {
      {"front face", Ray(Vec3(0), kZ), true, 9},
      {"axis-parallel inside the slab", Ray(Vec3(0.5f, -0.5f, 0), kZ), true, 9},
      {"axis-parallel outside the slab", Ray(Vec3(1.5f, 0, 0), kZ), false, 0},
      {"side face", Ray(Vec3(-5, 0, 10), kX), true, 4},
      {"behind", Ray(Vec3(0, 0, 20), kZ), false, 0},
      {"pointing away", Ray(Vec3(0), -kZ), false, 0},
      {"from inside", Ray(Vec3(0, 0, 10), kY), true, 0},
      {"passing by a corner", Ray(Vec3(-3, 0, 10), Vec3(1, 1, 0)), false, 0},
  };
  for (const Case& c : cases) {
    float enter = -1;
    EXPECT_EQ(IntersectRayBounds(c.ray, box, enter), c.hit) << c.name;
    if (c.hit) {
      EXPECT_NEAR(enter, c.enter, 1e-4f) << c.name;
    }
  }
}

}  // namespace
}  // namespace Engine
