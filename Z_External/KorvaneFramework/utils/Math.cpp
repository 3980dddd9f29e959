/*
 * Implements the scalar and vector helpers and the convex mesh containment tests. The integer
 * helpers widen to 64 bits where an intermediate result could overflow. The mesh tests all end in
 * InsideConvex, which checks a point against the plane of each face; the other overloads unpack
 * meshes or first carry vertices to world space, so that points and faces share one space.
 */
#include "Z_External/KorvaneFramework/utils/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace Korvane::Math {

// For 5 this gives 5 * 4 / 2 = 10. The product is formed in 64 bits because it outgrows an int
// well before the halved result does; the result fits an int up to a value of 65536.
int TriangularNumber(int value) {
  if (value < 2) return 0;
  const std::int64_t v = value;
  return static_cast<int>(v * (v - 1) / 2);
}

int Mod(int a, int b) {
  if (b == 0) return 0;
  // 64-bit so that INT_MIN % -1 and the sum below cannot overflow.
  const std::int64_t bb = b;
  // The first remainder takes the sign of a, and adding b shifts it into range: for -7 and 3 it is
  // -1, then 2, and the last remainder leaves 2. A negative b gives a result in (b, 0], so 7 and
  // -3 give -2.
  return static_cast<int>(((a % bb) + bb) % bb);
}

// There is no zero check as in the integer form: a zero b yields NaN.
float Mod(float a, float b) { return std::fmod(std::fmod(a, b) + b, b); }

float GetFurtherFromZero(float a, float b) { return std::abs(a) > std::abs(b) ? a : b; }
// llabs works on a wider type, so the magnitude of INT_MIN is representable.
int GetFurtherFromZero(int a, int b) { return std::llabs(a) > std::llabs(b) ? a : b; }
float GetCloserFromZero(float a, float b) { return std::abs(a) > std::abs(b) ? b : a; }
int GetCloserFromZero(int a, int b) { return std::llabs(a) > std::llabs(b) ? b : a; }

// From 3 towards 10 by 4 the calls give 7 and then 10, as min stops the overshoot. The step should
// not be negative, since that moves the value away from the target.
float Step(float value, float target, float step) {
  if (target < value) return std::max(target, value - step);
  return std::min(target, value + step);
}
float Step(int value, int target, int step) {
  // Widened so that value plus or minus step cannot overflow near the int limits. The result is a
  // float, which is exact for whole numbers up to 2^24 in magnitude.
  const std::int64_t v = value, t = target, s = step;
  return static_cast<float>(t < v ? std::max(t, v - s) : std::min(t, v + s));
}
// Each axis steps on its own, so the path is not a straight line: from (0, 0) to (10, 2) by 1, y
// arrives after two steps while x needs ten.
Vec2 Step(Vec2 value, Vec2 target, Vec2 step) {
  return {Step(value.x, target.x, step.x), Step(value.y, target.y, step.y)};
}
Vec3 Step(Vec3 value, Vec3 target, Vec3 step) {
  return {Step(value.x, target.x, step.x), Step(value.y, target.y, step.y),
          Step(value.z, target.z, step.z)};
}
Vec2 Step(Vec2 value, Vec2 target, float step) { return Step(value, target, Vec2(step)); }
Vec3 Step(Vec3 value, Vec3 target, float step) { return Step(value, target, Vec3(step)); }

Vec2 MultiplyVector(Vec2 first, Vec2 second) { return first * second; }
Vec3 MultiplyVector(Vec3 first, Vec3 second) { return first * second; }
Vec2Int MultiplyVector(Vec2Int first, Vec2Int second) { return first * second; }
Vec3Int MultiplyVector(Vec3Int first, Vec3Int second) { return first * second; }
Vec2 DivideVector(Vec2 first, Vec2 second) { return first / second; }
Vec3 DivideVector(Vec3 first, Vec3 second) { return first / second; }
namespace {
// Tolerates min > max (min wins), where std::clamp has no defined result.
float ClampComponent(float v, float min, float max) {
  // The lower limit is tested first. With min 3 and max 1, a value of 2 gives 3 and a value of 5
  // gives 1.
  if (v < min) return min;
  if (v > max) return max;
  return v;
}
}  // namespace

Vec2 ClampVector(Vec2 v, Vec2 min, Vec2 max) {
  return {ClampComponent(v.x, min.x, max.x), ClampComponent(v.y, min.y, max.y)};
}
Vec3 ClampVector(Vec3 v, Vec3 min, Vec3 max) {
  return {ClampComponent(v.x, min.x, max.x), ClampComponent(v.y, min.y, max.y),
          ClampComponent(v.z, min.z, max.z)};
}

namespace {

Vec3 Normalise(Vec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A vector too short to have a dependable direction becomes zero, which avoids dividing by zero.
  // For a degenerate triangle the plane test then evaluates to 0 and rejects nothing.
  return len > 1e-5f ? v / len : Vec3(0);
}

bool InsideConvex(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                  Vec3 point) {
  const std::size_t vertexCount = vertices.size();
  if (triangles.size() < 3) return true;
  // The i + 2 bound ignores an incomplete triple at the end of the list.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int ia = triangles[i], ib = triangles[i + 1], ic = triangles[i + 2];
    // An index outside the vertex list cannot form a face; it rejects nothing.
    if (ia < 0 || ib < 0 || ic < 0 || static_cast<std::size_t>(ia) >= vertexCount ||
        static_cast<std::size_t>(ib) >= vertexCount || static_cast<std::size_t>(ic) >= vertexCount)
      continue;
    const Vec3 a = vertices[static_cast<std::size_t>(ia)],
               b = vertices[static_cast<std::size_t>(ib)],
               c = vertices[static_cast<std::size_t>(ic)];
    const Vec3 normal = Normalise(glm::cross(b - a, c - a));
    const float distance = -glm::dot(normal, a);
    // The sum is the point's signed distance from the face plane, positive on the outer side. For
    // a face at x = 1 with normal (1, 0, 0), distance is -1: a point at x = 3 gives 2 and is
    // outside, while x = 1 gives 0 and counts as inside. One failing face settles it.
    if (glm::dot(normal, point) + distance > 0) return false;
  }
  return true;
}

}  // namespace

bool IsPointInside(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                   Vec3 aLocalPoint) {
  return InsideConvex(vertices, triangles, aLocalPoint);
}

bool IsPointInside(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                   const Engine::Transform& meshTransform, Vec3 aLocalPoint) {
  std::vector<Vec3> world;
  world.reserve(vertices.size());
  for (const Vec3& v : vertices) world.push_back(meshTransform.TransformPoint(v));
  return IsPointInside(world, triangles, aLocalPoint);
}

bool MeshColliding(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                   const std::vector<Vec3>& otherVertices) {
  // The test runs one way: if the first mesh lies wholly within the other, no vertex of the other
  // is inside it and the result is false.
  for (const Vec3& v : otherVertices)
    if (IsPointInside(vertices, triangles, v)) return true;
  return false;
}

bool MeshColliding(const std::vector<Vec3>& vertices, const Engine::Transform& meshTransform,
                   const std::vector<Vec3>& colliderVertices,
                   const std::vector<int>& colliderTriangles,
                   const Engine::Transform& colliderTransform) {
  // The collider is transformed once up front, rather than again for every tested vertex as
  // calling the transforming IsPointInside would do.
  std::vector<Vec3> colliderWorld;
  colliderWorld.reserve(colliderVertices.size());
  for (const Vec3& v : colliderVertices)
    colliderWorld.push_back(colliderTransform.TransformPoint(v));
  for (const Vec3& v : vertices)
    if (InsideConvex(colliderWorld, colliderTriangles, meshTransform.TransformPoint(v)))
      return true;
  return false;
}

bool IsPointInside(const Engine::Mesh& aMesh, Vec3 aLocalPoint) {
  return IsPointInside(aMesh.vertices, aMesh.triangles, aLocalPoint);
}
bool IsPointInside(const Engine::Mesh& aMesh, const Engine::Transform& meshTransform,
                   Vec3 aLocalPoint) {
  return IsPointInside(aMesh.vertices, aMesh.triangles, meshTransform, aLocalPoint);
}
bool MeshColliding(const Engine::Mesh& aMesh, const Engine::Mesh& otherMesh) {
  return MeshColliding(aMesh.vertices, aMesh.triangles, otherMesh.vertices);
}
// The roles are reversed from the overload without transforms: here the vertices of aMesh are
// tested against the faces of the second mesh, so the triangles of aMesh are not used.
bool MeshColliding(const Engine::Mesh& aMesh, const Engine::Transform& meshTransform,
                   const Engine::Mesh& collider, const Engine::Transform& colliderTransform) {
  return MeshColliding(aMesh.vertices, meshTransform, collider.vertices, collider.triangles,
                       colliderTransform);
}

}  // namespace Korvane::Math
