// Line, plane and rectangle geometry of the framework. Normalising gives zero
// for lengths of 1e-5 or less; vectors are equal when their squared distance
// is below 1e-10. Lines are infinite unless a function says otherwise.
#pragma once

#include "engine/core/MathTypes.h"

namespace Korvane::Math::Geometry {

using Engine::IntRect;
using Engine::Ray;
using Engine::Vec2;
using Engine::Vec2Int;
using Engine::Vec3;

Vec2 PerpendicularClockwise(Vec2 v);
Vec2 PerpendicularCounterClockwise(Vec2 v);
// Euler angles in degrees, in the engine's z, x, y order.
Vec3 RotatePointAroundPivot(Vec3 point, Vec3 pivot, Vec3 angles);
// Unsigned degrees between the two vectors flattened onto the horizontal plane.
float AngleBetweenVectorAxisYAbs(Vec3 first, Vec3 second);
// The same, negative when turning first to second goes against the left-hand yaw.
float AngleBetweenVectorAxisY(Vec3 first, Vec3 second);
Vec3 SetVectorLength(Vec3 vector, float length);
// Moves each edge of bounds inside [0, size] on its own, keeping the opposite edge.
IntRect CropBoundsForAdjust(Vec2Int size, IntRect bounds);
// The cropped rectangle relative to the corner of bounds.
IntRect CropBoundsLocal(IntRect bounds, IntRect cropped);
bool VectorSameDirection(Vec3 a, Vec3 b);
bool VectorSameDirection(Vec3 a, Vec3 b, float eps);
bool VectorNearZero(Vec3 vec, float eps = 0.01f);
// Projection onto the infinite line through a and b.
Vec2 ClosestPointOnLine2D(Vec2 point, Vec2 a, Vec2 b);
Vec3 ClosestPointOnLine(Vec3 point, Vec3 a, Vec3 b);
// False for parallel lines, leaving both outputs at NullVector3.
bool ClosestPointsOnTwoLines(Vec3 linePoint1, Vec3 lineVec1, Vec3 linePoint2, Vec3 lineVec2,
                             Vec3& closestPointLine1, Vec3& closestPointLine2);
// planePoint is the triangle's centroid, NullVector3 for collinear points.
void PlaneFrom3Points(Vec3 pointA, Vec3 pointB, Vec3 pointC, Vec3& planeNormal, Vec3& planePoint);
// lineDirection must be of unit length for an exact result; intersections
// behind the line point are reported too.
bool LinePlaneIntersection(Vec3 linePoint, Vec3 lineDirection, Vec3 planeNormal, Vec3 planePoint,
                           Vec3& intersection);
bool RayPlaneIntersection(const Ray& ray, Vec3 planeNormal, Vec3 planePoint, Vec3& intersection);
// The rectangle has a corner at rectOrigin and spans rectSize.x along rectRight
// and rectSize.y along rectUp. Hits on the two edges through the corner miss.
bool LineRectIntersection(Vec3 linePoint, Vec3 lineDirection, Vec3 rectNormal, Vec3 rectOrigin,
                          Vec3 rectRight, Vec3 rectUp, Vec2 rectSize, Vec3& intersection);
bool RayRectIntersection(const Ray& ray, Vec3 rectNormal, Vec3 rectOrigin, Vec3 rectRight,
                         Vec3 rectUp, Vec2 rectSize, Vec3& intersection);
// Distances of pos from the corner along the two sides (never negative).
Vec2 GetRectLocalPosition(Vec3 pos, Vec3 rectNormal, Vec3 rectOrigin, Vec3 rectRight, Vec3 rectUp,
                          Vec2 rectSize);
Vec2 GetRectNormalizedPosition(Vec3 pos, Vec3 rectNormal, Vec3 rectOrigin, Vec3 rectRight,
                               Vec3 rectUp, Vec2 rectSize);

}  // namespace Korvane::Math::Geometry
