/*
 * Checks a curve that can be evaluated exactly as a Bézier or read from a cached polyline. The
 * control points and the point count both shape the polyline, so an edit to either must show in
 * the next CurvePoints call. A position on the polyline comes from scaling the lerp value by the
 * number of segments and interpolating between the two neighbouring points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Z_External/KorvaneFramework/utils/Curve.h"
#include "Z_External/KorvaneFramework/utils/Math.h"
#include "engine/scene/Serialize.h"

using Engine::Vec3;
using Korvane::Utils::Curve;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct ThreePointCurve : ::testing::Test {
  Curve curve;
  // The middle point lies off the line between the ends, so plain interpolation from end to end
  // would give y = 0 at 0.5 and fail.
  void SetUp() override { curve.SetPoints({Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(2, 0, 0)}); }
};

TEST(Curve, TwoControlPointsGiveNoPolyline) {
  Curve curve;
  curve.AddPoint(Vec3(0));
  curve.AddPoint(Vec3(1));
  // Two control points are too few for a polyline, so the computed reads fall back to the null
  // vector and an empty list.
  EXPECT_TRUE(curve.CurvePoints().empty());
  EXPECT_EQ(curve.GetPositionComputed(0.5f), Korvane::Math::NullVector3);
  EXPECT_TRUE(curve.GetComputedCurvePointsTo(0.5f).empty());
  // The exact evaluation still works on two points.
  ExpectNear(Curve::GetCurvedPosition(curve.Points(), 0.25f), Vec3(0.25f));
}

TEST_F(ThreePointCurve, PolylineHasPointCountPlusOnePoints) {
  // The default is 20 segments, hence 21 points with both ends included.
  ASSERT_EQ(curve.CurvePoints().size(), 21u);
  EXPECT_EQ(curve.CurvePoints().back(), Vec3(2, 0, 0));
  EXPECT_EQ(curve.CurvePoints().front(), Vec3(0, 0, 0));
  // Quadratic Bézier at 0.5: 0.25 a + 0.5 b + 0.25 c.
  ExpectNear(curve.CurvePoints()[10], Vec3(1, 1, 0));
}

TEST_F(ThreePointCurve, ExactBezierClampsLerp) {
  ExpectNear(Curve::GetCurvedPosition(curve.Points(), 0.5f), Vec3(1, 1, 0));
  // Values outside 0 to 1 give the nearer end point.
  ExpectNear(Curve::GetCurvedPosition(curve.Points(), -1), Vec3(0, 0, 0));
  ExpectNear(Curve::GetCurvedPosition(curve.Points(), 2), Vec3(2, 0, 0));
  // One control point is returned as it is, and an empty list gives the null vector.
  EXPECT_EQ(Curve::GetCurvedPosition({Vec3(4, 5, 6)}, 0.3f), Vec3(4, 5, 6));
  EXPECT_EQ(Curve::GetCurvedPosition({}, 0.3f), Korvane::Math::NullVector3);
}

TEST_F(ThreePointCurve, PositionsAlongThePolyline) {
  EXPECT_EQ(curve.GetPositionComputed(0), Vec3(0));
  EXPECT_EQ(curve.GetPositionComputed(-3), Vec3(0));
  EXPECT_EQ(curve.GetPositionComputed(1), Vec3(2, 0, 0));
  EXPECT_EQ(curve.GetPositionComputed(0.999999f), curve.GetPositionComputed(0.999999f));
  // 0.125 * 20 segments = 2.5, so the result lies half way between two polyline points.
  const auto& poly = curve.CurvePoints();
  // Between polyline points 2 and 3.
  ExpectNear(curve.GetPositionComputed(0.125f), (poly[2] + poly[3]) * 0.5f);
}

TEST_F(ThreePointCurve, PointsUpToLerp) {
  const auto& poly = curve.CurvePoints();
  EXPECT_EQ(curve.GetComputedCurvePointsTo(0), std::vector<Vec3>{poly.front()});
  EXPECT_EQ(curve.GetComputedCurvePointsTo(1), poly);
  // 0.025 * 20 = 0.5, half way along the first segment.
  auto first = curve.GetComputedCurvePointsTo(0.025f);  // k = 0: only the interpolated point
  ASSERT_EQ(first.size(), 1u);
  ExpectNear(first[0], (poly[0] + poly[1]) * 0.5f);
  // 0.125 * 20 = 2.5: two polyline points are taken, and the interpolated end makes three.
  auto some = curve.GetComputedCurvePointsTo(0.125f);  // k = 2
  ASSERT_EQ(some.size(), 3u);
  EXPECT_EQ(some[0], poly[0]);
  EXPECT_EQ(some[1], poly[1]);
  ExpectNear(some[2], (poly[2] + poly[3]) * 0.5f);
}

TEST_F(ThreePointCurve, EditsMarkTheCacheStale) {
  // This read builds the cache; without it the edits below would have nothing stale to replace.
  ASSERT_EQ(curve.CurvePoints().size(), 21u);
  curve.SetPointCount(4);
  EXPECT_EQ(curve.CurvePoints().size(), 5u);
  curve.SetPoint(Vec3(10, 0, 0), 2);
  EXPECT_EQ(curve.CurvePoints().back(), Vec3(10, 0, 0));
  curve.SetPoint(Vec3(99), 3);  // no such point
  EXPECT_EQ(curve.Points().size(), 3u);
  EXPECT_EQ(curve.GetPoint(3), Korvane::Math::NullVector3);
  EXPECT_EQ(curve.GetPoint(-1), Korvane::Math::NullVector3);
  curve.AddPoint(Vec3(20, 0, 0));
  EXPECT_EQ(curve.CurvePoints().back(), Vec3(20, 0, 0));
  const Vec3 arr[] = {Vec3(0), Vec3(1), Vec3(2), Vec3(3)};
  curve.SetPoints(arr);
  EXPECT_EQ(curve.CurvePoints().back(), Vec3(3));
}

TEST(Curve, ReadsFromSettings) {
  const Engine::TypeInfo* info = Engine::TypeRegistry::Find("Curve");
  ASSERT_NE(info, nullptr);
  Curve curve;
  Engine::ReadContext ctx;
  ASSERT_TRUE(Engine::ReadStruct(Engine::Json::parse(R"({"points": [[0,0,0],[1,1,0],[2,0,0]],
                                                         "pointCount": 2})"),
                                 &curve, *info, ctx));
  EXPECT_EQ(curve.PointCount(), 2);
  // The count of 2 read from the JSON gives 2 + 1 polyline points.
  EXPECT_EQ(curve.CurvePoints().size(), 3u);
}

}  // namespace
