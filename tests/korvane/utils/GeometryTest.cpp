/*
 * Checks vector, rectangle, line and plane helpers against small cases that can be worked out by
 * hand. The intersection and closest-pair functions return a bool and write their result through
 * out parameters. When there is no answer these must hold the null vector, so that a hit left over
 * from an earlier call cannot be mistaken for a new one.
 */
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/utils/Geometry.h"
#include "Z_External/KorvaneFramework/utils/Math.h"

namespace G = Korvane::Math::Geometry;
using Engine::IntRect;
using Engine::Vec2;
using Engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Geometry, Perpendiculars) {
  EXPECT_EQ(G::PerpendicularClockwise(Vec2(1, 2)), Vec2(2, -1));
  EXPECT_EQ(G::PerpendicularCounterClockwise(Vec2(1, 2)), Vec2(-2, 1));
}

// The offset from the pivot is (0, 0, 1); a yaw of 90 turns it into (1, 0, 0), and adding the
// pivot gives (2, 0, 0).
TEST(Geometry, RotateAroundPivotFollowsTheLeftHandYaw) {
  // A positive yaw turns +z towards +x.
  ExpectNear(G::RotatePointAroundPivot(Vec3(1, 0, 1), Vec3(1, 0, 0), Vec3(0, 90, 0)),
             Vec3(2, 0, 0));
}

TEST(Geometry, AnglesOnTheHorizontalPlane) {
  // The y parts 5 and -3 are ignored, which leaves +z and +x, 90 degrees apart.
  EXPECT_NEAR(G::AngleBetweenVectorAxisYAbs(Vec3(0, 5, 1), Vec3(1, -3, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(G::AngleBetweenVectorAxisY(Vec3(0, 0, 1), Vec3(1, 0, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(G::AngleBetweenVectorAxisY(Vec3(1, 0, 0), Vec3(0, 0, 1)), -90.0f, 1e-3f);
  // A vertical vector has no horizontal part and so no direction; the result is 0.
  EXPECT_FLOAT_EQ(G::AngleBetweenVectorAxisY(Vec3(0, 1, 0), Vec3(1, 0, 0)), 0.0f);
}

TEST(Geometry, VectorHelpers) {
  // The length is 5, so reaching 10 doubles each component.
  ExpectNear(G::SetVectorLength(Vec3(0, 3, 4), 10), Vec3(0, 6, 8));
  // Too short to give a direction, so the result is zero and not a vector of length 10.
  EXPECT_EQ(G::SetVectorLength(Vec3(1e-6f, 0, 0), 10), Vec3(0));
  EXPECT_TRUE(G::VectorSameDirection(Vec3(0, 0, 2), Vec3(0, 0, 7)));
  // A tilt of 0.01 over 7 is already too much for the default tolerance, but passes below with
  // 0.01.
  EXPECT_FALSE(G::VectorSameDirection(Vec3(0, 0, 2), Vec3(0, 0.01f, 7)));
  EXPECT_TRUE(G::VectorSameDirection(Vec3(0, 0, 2), Vec3(0, 0.01f, 7), 0.01f));
  EXPECT_FALSE(G::VectorSameDirection(Vec3(0, 0, 1), Vec3(1, 0, 0), 0.5f));
  EXPECT_TRUE(G::VectorNearZero(Vec3(0.005f, 0, 0)));
  EXPECT_FALSE(G::VectorNearZero(Vec3(0.01f, 0, 0)));
  // A length equal to the limit does not count as near zero.
  EXPECT_FALSE(G::VectorNearZero(Vec3(0.5f, 0, 0), 0.5f));
}

TEST(Geometry, BoundsCropping) {
  struct Case {
    Engine::Vec2Int size;
    IntRect bounds, expected;
  };
  // Rectangles are x, y, width, height. The first spans -2 to 3 and -3 to 2, so clipping at 0
  // leaves 3 by 2. The second is cut at 10, which leaves 10 - 8 = 2 and 10 - 7 = 3.
  const Case cases[] = {{{10, 10}, {-2, -3, 5, 5}, {0, 0, 3, 2}},
                        {{10, 10}, {8, 7, 5, 5}, {8, 7, 2, 3}},
                        {{10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},
                        {{4, 4}, {-1, -1, 10, 10}, {0, 0, 4, 4}}};
  for (const auto& c : cases) EXPECT_EQ(G::CropBoundsForAdjust(c.size, c.bounds), c.expected);
  // The cropped origin is expressed relative to the uncropped one: 0 - (-2) = 2 and 0 - (-3) = 3,
  // with the size unchanged.
  EXPECT_EQ(G::CropBoundsLocal({-2, -3, 5, 5}, {0, 0, 3, 2}), (IntRect{2, 3, 3, 2}));
}

TEST(Geometry, ClosestPointOnInfiniteLine) {
  ExpectNear(G::ClosestPointOnLine(Vec3(5, 3, 0), Vec3(0, 0, 0), Vec3(1, 0, 0)), Vec3(5, 0, 0));
  // The line also extends backwards from its given point, so x = -5 is not clamped to 0.
  ExpectNear(G::ClosestPointOnLine(Vec3(-5, 3, 0), Vec3(0, 0, 0), Vec3(1, 0, 0)), Vec3(-5, 0, 0));
  const Vec2 p = G::ClosestPointOnLine2D(Vec2(2, 5), Vec2(0, 0), Vec2(0, 1));
  EXPECT_NEAR(p.x, 0, 1e-5f);
  EXPECT_NEAR(p.y, 5, 1e-5f);
}

TEST(Geometry, ClosestPointsOnTwoLines) {
  Vec3 a, b;
  // The first line is the x axis and the second runs along z at x = 0, y = 1, so the closest
  // points are one unit apart at z = 0.
  ASSERT_TRUE(
      G::ClosestPointsOnTwoLines(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 5), Vec3(0, 0, 1), a, b));
  ExpectNear(a, Vec3(0, 0, 0));
  ExpectNear(b, Vec3(0, 1, 0));
  // Parallel lines have no single closest pair, here with directions of different length, and the
  // points written above are reset.
  EXPECT_FALSE(
      G::ClosestPointsOnTwoLines(Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(2, 0, 0), a, b));
  EXPECT_EQ(a, Korvane::Math::NullVector3);
  EXPECT_EQ(b, Korvane::Math::NullVector3);
}

TEST(Geometry, PlaneFromThreePointsGivesNormalAndCentroid) {
  Vec3 normal, point;
  G::PlaneFrom3Points(Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(0, 3, 0), normal, point);
  ExpectNear(normal, Vec3(0, 0, 1));
  ExpectNear(point, Vec3(1, 1, 0));
  // Points on one line span no plane, as the cross product of their edges is zero.
  G::PlaneFrom3Points(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), normal, point);
  EXPECT_EQ(normal, Vec3(0));
  EXPECT_EQ(point, Korvane::Math::NullVector3);
}

TEST(Geometry, LinePlaneIntersection) {
  Vec3 hit;
  ASSERT_TRUE(
      G::LinePlaneIntersection(Vec3(0, 5, 0), Vec3(0, -1, 0), Vec3(0, 1, 0), Vec3(0, 2, 0), hit));
  ExpectNear(hit, Vec3(0, 2, 0));
  // The line is infinite: a plane behind the point is met too.
  ASSERT_TRUE(
      G::LinePlaneIntersection(Vec3(0, 5, 0), Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 2, 0), hit));
  ExpectNear(hit, Vec3(0, 2, 0));
  // The direction is perpendicular to the normal, so the line runs parallel to the plane and does
  // not meet it.
  EXPECT_FALSE(G::LinePlaneIntersection(Vec3(0, 5, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0), hit));
  EXPECT_EQ(hit, Korvane::Math::NullVector3);
  ASSERT_TRUE(G::RayPlaneIntersection(Engine::Ray(Vec3(1, 1, -4), Vec3(0, 0, 1)), Vec3(0, 0, 1),
                                      Vec3(0), hit));
  ExpectNear(hit, Vec3(1, 1, 0));
}

struct RectCase {
  const char* name;
  Vec3 linePoint;
  bool hits;
  Vec3 expected;
};

class LineRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(LineRect, UnitSquareAtOrigin) {
  const RectCase& c = GetParam();
  Vec3 hit;
  // Each line runs along -z from z = 3 and meets the plane z = 0 at its own x and y, so linePoint
  // alone decides the result.
  const bool result = G::LineRectIntersection(c.linePoint, Vec3(0, 0, -1), Vec3(0, 0, 1), Vec3(0),
                                              Vec3(1, 0, 0), Vec3(0, 1, 0), Vec2(1, 1), hit);
  EXPECT_EQ(result, c.hits);
  if (c.hits) {
    ExpectNear(hit, c.expected);
  } else {
    EXPECT_EQ(hit, Korvane::Math::NullVector3);
  }
}

// Along x the accepted range excludes the corner and includes the far edge: x = 0 misses, while x
// = 1 still hits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRect,
    ::testing::Values(RectCase{"Inside", {0.5f, 0.5f, 3}, true, {0.5f, 0.5f, 0}},
                      RectCase{"BeyondFarEdge", {1.5f, 0.5f, 3}, false, {}},
                      RectCase{"OnCornerEdgeZeroProjection", {0, 0.5f, 3}, false, {}},
                      RectCase{"OnFarEdge", {1, 0.5f, 3}, true, {1, 0.5f, 0}},
                      RectCase{"BeforeTheCorner", {-0.5f, 0.5f, 3}, false, {}},
                      RectCase{"AboveTheTop", {0.5f, 1.2f, 3}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Local positions drop the part along the normal: (1, 7, 0.5) lands on (1, 0, 0.5), which is 1
// along the first side and 0.5 along the second. Normalised values divide by the side lengths, so
// 1 / 4 and 0.5 / 2 both give 0.25.
TEST(Geometry, RayRectAndLocalPositions) {
  Vec3 hit;
  EXPECT_TRUE(G::RayRectIntersection(Engine::Ray(Vec3(0.25f, 0.75f, 2), Vec3(0, 0, -1)),
                                     Vec3(0, 0, 1), Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0),
                                     Vec2(1, 1), hit));
  // A rectangle of 4 x 2 spanned by +x and +z.
  const Vec2 local = G::GetRectLocalPosition(Vec3(1, 7, 0.5f), Vec3(0, 1, 0), Vec3(0),
                                             Vec3(1, 0, 0), Vec3(0, 0, 1), Vec2(4, 2));
  EXPECT_NEAR(local.x, 1, 1e-5f);
  EXPECT_NEAR(local.y, 0.5f, 1e-5f);
  // Lengths: a point before the corner still gets a positive coordinate.
  const Vec2 before = G::GetRectLocalPosition(Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0), Vec3(1, 0, 0),
                                              Vec3(0, 0, 1), Vec2(4, 2));
  EXPECT_NEAR(before.x, 1, 1e-5f);
  const Vec2 normalised = G::GetRectNormalizedPosition(Vec3(1, 0, 0.5f), Vec3(0, 1, 0), Vec3(0),
                                                       Vec3(1, 0, 0), Vec3(0, 0, 1), Vec2(4, 2));
  EXPECT_NEAR(normalised.x, 0.25f, 1e-5f);
  EXPECT_NEAR(normalised.y, 0.25f, 1e-5f);
}

}  // namespace
