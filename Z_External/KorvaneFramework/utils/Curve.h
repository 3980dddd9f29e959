// A Bézier curve over any number of control points, evaluated exactly by
// repeated linear interpolation or, cheaply, along a cached polyline of
// pointCount samples plus the last control point.
#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace Korvane::Utils {

class Curve {
 public:
  using Vec3 = Engine::Vec3;

  const std::vector<Vec3>& Points() const { return points; }
  int PointCount() const { return pointCount; }
  void SetPointCount(int count);
  // The polyline, recomputed first when stale.
  const std::vector<Vec3>& CurvePoints() const;

  void AddPoint(Vec3 point);
  void SetPoint(Vec3 point, int id);
  void SetPoints(const std::vector<Vec3>& newPoints);
  template <std::size_t N>
  void SetPoints(const Vec3 (&newPoints)[N]) {
    SetPoints(std::vector<Vec3>(newPoints, newPoints + N));
  }
  // NullVector3 when id is not a control point.
  Vec3 GetPoint(int id) const;

  // Along the polyline; NullVector3 while it has fewer than 2 points (that is,
  // with fewer than 3 control points).
  Vec3 GetPositionComputed(float lerp) const;
  // The polyline from its start up to lerp, ending with the interpolated point.
  std::vector<Vec3> GetComputedCurvePointsTo(float lerp) const;

  // The exact Bézier point for lerp clamped to [0, 1]; NullVector3 for no points.
  static Vec3 GetCurvedPosition(const std::vector<Vec3>& pos, float lerp);

 private:
  void ComputeCurve() const;
  void Refresh() const {
    if (needRecompute) ComputeCurve();
  }

  std::vector<Vec3> points;
  int pointCount = 20;
  mutable std::vector<Vec3> curvePoints;
  mutable bool needRecompute = true;
};

}  // namespace Korvane::Utils
