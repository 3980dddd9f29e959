/*
 * Answers vector, plane and rectangle queries with free functions that keep no state and share the
 * small helpers below. The ray versions forward to the line versions. LineRectIntersection finds
 * the plane hit through LinePlaneIntersection and then tests it with RectProjections, which the
 * rectangle position functions use too, so a change there moves hit tests and local coordinates
 * together. The intersection functions reset their output before any early return.
 */
#include "Z_External/KorvaneFramework/utils/Geometry.h"

#include <algorithm>
#include <cmath>

#include "Z_External/KorvaneFramework/utils/Math.h"
#include "engine/core/Math.h"

namespace Korvane::Math::Geometry {

namespace {

// The length check avoids dividing by zero; callers must expect a zero vector for tiny input.
Vec3 Normalise(Vec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len > 1e-5f ? v / len : Vec3(0);
}
Vec2 Normalise(Vec2 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 1e-5f ? v / len : Vec2(0);
}
bool Equal(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
float Length(Vec3 v) { return std::sqrt(glm::dot(v, v)); }
// Projection of v on w; zero for a vanishing w.
Vec3 Project(Vec3 v, Vec3 w) {
  // The length of w cancels out, so only its direction matters, unless it is zero.
  const float ww = glm::dot(w, w);
  if (ww == 0.0f) return Vec3(0);
  return w * (glm::dot(v, w) / ww);
}

// px and py of a position relative to the rectangle's corner.
void RectProjections(Vec3 pos, Vec3 rectOrigin, Vec3 rectRight, Vec3 rectUp, Vec2 rectSize,
                     Vec3& px, Vec3& py) {
  const Vec3 v = pos - rectOrigin;
  px = Project(v, Normalise(rectRight) * rectSize.x);
  py = Project(v, Normalise(rectUp) * rectSize.y);
}

}  // namespace

Vec2 PerpendicularClockwise(Vec2 v) { return {v.y, -v.x}; }
Vec2 PerpendicularCounterClockwise(Vec2 v) { return {-v.y, v.x}; }

Vec3 RotatePointAroundPivot(Vec3 point, Vec3 pivot, Vec3 angles) {
  return pivot + Engine::Mathf::Euler(angles) * (point - pivot);
}

float AngleBetweenVectorAxisYAbs(Vec3 first, Vec3 second) {
  return Engine::Mathf::Angle(Normalise(Vec3(first.x, 0, first.z)),
                              Normalise(Vec3(second.x, 0, second.z)));
}

float AngleBetweenVectorAxisY(Vec3 first, Vec3 second) {
  // Flattened first, so height differences do not count. From +z to +x the cross product's y is 1
  // and the result is +90; swapped it is -90. Opposite vectors give a y of zero and so +180.
  const Vec3 a(first.x, 0, first.z), b(second.x, 0, second.z);
  const float angle = Engine::Mathf::Angle(Normalise(a), Normalise(b));
  return glm::cross(a, b).y < 0 ? -angle : angle;
}

Vec3 SetVectorLength(Vec3 vector, float length) { return Normalise(vector) * length; }

// With size 100, bounds from -10 to 40 become 0 to 40, width 40. Bounds wholly outside come back
// with a negative extent: 120 to 150 gives width -20.
IntRect CropBoundsForAdjust(Vec2Int size, IntRect bounds) {
  int xMin = bounds.xMin(), xMax = bounds.xMax(), yMin = bounds.yMin(), yMax = bounds.yMax();
  xMin = std::max(xMin, 0);
  xMax = std::min(xMax, size.x);
  yMin = std::max(yMin, 0);
  yMax = std::min(yMax, size.y);
  return IntRect{xMin, yMin, xMax - xMin, yMax - yMin};
}

// For bounds starting at -10 and a crop starting at 0, the local x is 10.
IntRect CropBoundsLocal(IntRect bounds, IntRect cropped) {
  return IntRect{cropped.xMin() - bounds.xMin(), cropped.yMin() - bounds.yMin(), cropped.width,
                 cropped.height};
}

// Two vanishing vectors count as the same direction, since both normalise to zero; one vanishing
// vector matches no real direction.
bool VectorSameDirection(Vec3 a, Vec3 b) { return Equal(Normalise(a), Normalise(b)); }
// eps is measured on the cosine, not the angle: 0.01 accepts about 8 degrees. Unlike the exact
// overload, two vanishing vectors fail for eps below 1.
bool VectorSameDirection(Vec3 a, Vec3 b, float eps) {
  return glm::dot(Normalise(a), Normalise(b)) >= 1.0f - eps;
}
bool VectorNearZero(Vec3 vec, float eps) { return Length(vec) < eps; }

Vec2 ClosestPointOnLine2D(Vec2 point, Vec2 a, Vec2 b) {
  // The sign of d does not matter, as it enters twice. If a and b coincide, d is zero and the
  // result is a.
  const Vec2 d = Normalise(a - b);
  return a + d * glm::dot(d, point - a);
}
Vec3 ClosestPointOnLine(Vec3 point, Vec3 a, Vec3 b) {
  const Vec3 d = Normalise(a - b);
  return a + d * glm::dot(d, point - a);
}

bool ClosestPointsOnTwoLines(Vec3 linePoint1, Vec3 lineVec1, Vec3 linePoint2, Vec3 lineVec2,
                             Vec3& closestPointLine1, Vec3& closestPointLine2) {
  closestPointLine1 = NullVector3;
  closestPointLine2 = NullVector3;
  const float a = glm::dot(lineVec1, lineVec1);
  const float b = glm::dot(lineVec1, lineVec2);
  const float e = glm::dot(lineVec2, lineVec2);
  // Zero for parallel lines and also when either direction is zero; the return below keeps it out
  // of the divisions.
  const float d = a * e - b * b;
  if (d == 0.0f) return false;
  const Vec3 r = linePoint1 - linePoint2;
  const float c = glm::dot(lineVec1, r);
  const float f = glm::dot(lineVec2, r);
  closestPointLine1 = linePoint1 + lineVec1 * ((b * f - c * e) / d);
  closestPointLine2 = linePoint2 + lineVec2 * ((a * f - c * b) / d);
  return true;
}

// The centroid is where two medians meet, from the midpoint of AB to C and from the midpoint of AC
// to B. Points (0,0,0), (3,0,0) and (0,3,0) give (1,1,0) and normal (0,0,1). Swapping B and C
// flips the normal.
void PlaneFrom3Points(Vec3 pointA, Vec3 pointB, Vec3 pointC, Vec3& planeNormal, Vec3& planePoint) {
  planeNormal = Normalise(glm::cross(pointB - pointA, pointC - pointA));
  const Vec3 mAB = pointA + (pointB - pointA) / 2.0f;
  const Vec3 mAC = pointA + (pointC - pointA) / 2.0f;
  Vec3 onSecond;
  ClosestPointsOnTwoLines(mAB, pointC - mAB, mAC, pointB - mAC, planePoint, onSecond);
}

bool LinePlaneIntersection(Vec3 linePoint, Vec3 lineDirection, Vec3 planeNormal, Vec3 planePoint,
                           Vec3& intersection) {
  intersection = NullVector3;
  const float n = glm::dot(planePoint - linePoint, planeNormal);
  const float m = glm::dot(lineDirection, planeNormal);
  // A line parallel to the plane fails even when it lies in it.
  if (m == 0.0f) return false;
  intersection = linePoint + Normalise(lineDirection) * (n / m);
  return true;
}

bool RayPlaneIntersection(const Ray& ray, Vec3 planeNormal, Vec3 planePoint, Vec3& intersection) {
  return LinePlaneIntersection(ray.origin, ray.direction, planeNormal, planePoint, intersection);
}

bool LineRectIntersection(Vec3 linePoint, Vec3 lineDirection, Vec3 rectNormal, Vec3 rectOrigin,
                          Vec3 rectRight, Vec3 rectUp, Vec2 rectSize, Vec3& intersection) {
  intersection = NullVector3;
  Vec3 hit;
  if (!LinePlaneIntersection(linePoint, lineDirection, rectNormal, rectOrigin, hit)) return false;
  Vec3 px, py;
  RectProjections(hit, rectOrigin, rectRight, rectUp, rectSize, px, py);
  // Together with the length test this bounds one side: the direction rejects hits behind the
  // corner, the length those past the far edge. With rectSize.x of 4, a hit 3 along passes and 5
  // fails. A hit level with the corner has a zero px, which matches no direction.
  if (!VectorSameDirection(px, rectRight)) return false;
  if (Length(px) > Length(Normalise(rectRight) * rectSize.x)) return false;
  if (!VectorSameDirection(py, rectUp)) return false;
  if (Length(py) > Length(Normalise(rectUp) * rectSize.y)) return false;
  intersection = hit;
  return true;
}

bool RayRectIntersection(const Ray& ray, Vec3 rectNormal, Vec3 rectOrigin, Vec3 rectRight,
                         Vec3 rectUp, Vec2 rectSize, Vec3& intersection) {
  return LineRectIntersection(ray.origin, ray.direction, rectNormal, rectOrigin, rectRight, rectUp,
                              rectSize, intersection);
}

Vec2 GetRectLocalPosition(Vec3 pos, Vec3 /*rectNormal*/, Vec3 rectOrigin, Vec3 rectRight,
                          Vec3 rectUp, Vec2 rectSize) {
  Vec3 px, py;
  RectProjections(pos, rectOrigin, rectRight, rectUp, rectSize, px, py);
  return {Length(px), Length(py)};
}

// Both components of rectSize must be non-zero. A local position of (3,1) in a rectangle of (4,2)
// gives (0.75,0.5); positions past the far edges exceed 1, as nothing is clamped.
Vec2 GetRectNormalizedPosition(Vec3 pos, Vec3 rectNormal, Vec3 rectOrigin, Vec3 rectRight,
                               Vec3 rectUp, Vec2 rectSize) {
  const Vec2 local = GetRectLocalPosition(pos, rectNormal, rectOrigin, rectRight, rectUp, rectSize);
  return {local.x / rectSize.x, local.y / rectSize.y};
}

}  // namespace Korvane::Math::Geometry
