/*
 * Evaluates a Bézier curve either exactly from its control points or along a cached polyline.
 * Changes to the points or the sample count only set needRecompute; the next read through Refresh
 * rebuilds the polyline. The cached path needs at least three control points, while
 * GetCurvedPosition works with one or more and does not touch the cache.
 */
#include "Z_External/KorvaneFramework/utils/Curve.h"

#include <algorithm>
#include <cmath>

#include "Z_External/KorvaneFramework/utils/Math.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Utils {

using Engine::Vec3;

namespace {
Vec3 LerpClamped(Vec3 a, Vec3 b, float t) {
  t = std::min(std::max(t, 0.0f), 1.0f);
  return a + (b - a) * t;
}
Vec3 LerpRaw(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
}  // namespace

void Curve::SetPointCount(int count) {
  pointCount = count;
  needRecompute = true;
}

const std::vector<Vec3>& Curve::CurvePoints() const {
  Refresh();
  return curvePoints;
}

void Curve::AddPoint(Vec3 point) {
  points.push_back(point);
  needRecompute = true;
}

void Curve::SetPoint(Vec3 point, int id) {
  // An id outside the list is ignored; it does not add a point.
  if (id >= 0 && id < static_cast<int>(points.size())) points[static_cast<std::size_t>(id)] = point;
  needRecompute = true;
}

void Curve::SetPoints(const std::vector<Vec3>& newPoints) {
  points = newPoints;
  needRecompute = true;
}

Vec3 Curve::GetPoint(int id) const {
  if (id < 0 || id >= static_cast<int>(points.size())) return Math::NullVector3;
  return points[static_cast<std::size_t>(id)];
}

Vec3 Curve::GetCurvedPosition(const std::vector<Vec3>& pos, float lerp) {
  if (pos.empty()) return Math::NullVector3;
  std::vector<Vec3> work = pos;
  while (work.size() > 1) {
    // Each pass replaces neighbours by their interpolation and drops the last entry. Going upwards
    // lets it work in place, as entry i is still unchanged when read. Values 0, 4, 4 at 0.5 become
    // 2, 4 and then 3.
    for (std::size_t i = 1; i < work.size(); ++i)
      work[i - 1] = LerpClamped(work[i - 1], work[i], lerp);
    work.pop_back();
  }
  return work.front();
}

void Curve::ComputeCurve() const {
  curvePoints.clear();
  // The polyline stays empty and the flag stays set, so readers fall into their too-few-points
  // case.
  if (points.size() < 3) return;
  // i / pointCount stops short of 1, so the last control point is appended separately: a count of
  // 20 gives samples at 0, 0.05 up to 0.95 and then the end, 21 points in all.
  for (int i = 0; i < pointCount; ++i)
    curvePoints.push_back(
        GetCurvedPosition(points, static_cast<float>(i) / static_cast<float>(pointCount)));
  curvePoints.push_back(points.back());
  needRecompute = false;
}

namespace {
// Index of the polyline segment that holds lerp; kept inside the polyline when
// rounding of pointCount * lerp reaches the end.
int SegmentIndex(int pointCount, float lerp, std::size_t polylineSize) {
  const int k = static_cast<int>(std::floor(static_cast<float>(pointCount) * lerp));
  // Needs a polyline of at least two points, or the upper bound would lie below 0; both callers
  // check this first.
  return std::clamp(k, 0, static_cast<int>(polylineSize) - 2);
}
}  // namespace

Vec3 Curve::GetPositionComputed(float lerp) const {
  Refresh();
  if (curvePoints.size() < 2) return Math::NullVector3;
  if (lerp >= 1) return curvePoints.back();
  if (lerp <= 0) return curvePoints.front();
  const int k = SegmentIndex(pointCount, lerp, curvePoints.size());
  const std::size_t uk = static_cast<std::size_t>(k);
  // With 20 samples, lerp 0.33 scales to 6.6: segment 6, 0.6 of the way along.
  return LerpRaw(curvePoints[uk], curvePoints[uk + 1],
                 static_cast<float>(pointCount) * lerp - static_cast<float>(k));
}

std::vector<Vec3> Curve::GetComputedCurvePointsTo(float lerp) const {
  std::vector<Vec3> out;
  Refresh();
  if (curvePoints.size() <= 1) return out;
  if (lerp <= 0) {
    out.push_back(curvePoints.front());
    return out;
  }
  if (lerp >= 1) return curvePoints;
  const int k = SegmentIndex(pointCount, lerp, curvePoints.size());
  const std::size_t uk = static_cast<std::size_t>(k);
  out.assign(curvePoints.begin(), curvePoints.begin() + k);
  out.push_back(LerpRaw(curvePoints[uk], curvePoints[uk + 1],
                        static_cast<float>(pointCount) * lerp - static_cast<float>(k)));
  return out;
}

// Components may carry a curve as a setting; the cache is rebuilt after loading.
ENGINE_REGISTER_TYPE(Curve, "Curve") {
  t.Property<std::vector<Vec3>>(
       "points", [](const Curve& c) { return c.Points(); },
       [](Curve& c, const std::vector<Vec3>& p) { c.SetPoints(p); })
      .Property<int>(
          "pointCount", [](const Curve& c) { return c.PointCount(); },
          [](Curve& c, const int& n) { c.SetPointCount(n); });
}

}  // namespace Korvane::Utils
