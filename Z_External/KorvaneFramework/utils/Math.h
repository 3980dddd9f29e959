// Scalar and vector helpers of the framework and the containment tests of
// closed convex meshes. Geometry of lines, planes and rectangles is in
// Math::Geometry (Geometry.h). 32-bit floats throughout, engine conventions.
#pragma once

#include <cfloat>
#include <climits>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {
class Mesh;
class Transform;
}  // namespace Engine

namespace Korvane::Math {

using Engine::Vec2;
using Engine::Vec2Int;
using Engine::Vec3;
using Engine::Vec3Int;

// Sentinels that mark the absence of a position.
inline const Vec3 NullVector3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
inline const Vec2 NullVector2{-FLT_MAX, -FLT_MAX};
inline const Vec2Int NullVector2Int{INT_MIN, INT_MIN};

// 1 + 2 + ... + (value - 1); 0 below 2.
int TriangularNumber(int value);
// In [0, b) for positive b, whatever the sign of a. An integer zero divisor gives 0.
int Mod(int a, int b);
float Mod(float a, float b);

// A tie goes to b.
float GetFurtherFromZero(float a, float b);
int GetFurtherFromZero(int a, int b);
// A tie goes to a.
float GetCloserFromZero(float a, float b);
int GetCloserFromZero(int a, int b);

template <class T>
bool IsBetween(const T& value, const T& min, const T& max) {
  return min <= value && value <= max;
}

// Moves value towards target by at most step, never past it.
float Step(float value, float target, float step);
float Step(int value, int target, int step);
Vec2 Step(Vec2 value, Vec2 target, Vec2 step);
Vec3 Step(Vec3 value, Vec3 target, Vec3 step);
Vec2 Step(Vec2 value, Vec2 target, float step);
Vec3 Step(Vec3 value, Vec3 target, float step);

Vec2 MultiplyVector(Vec2 first, Vec2 second);
Vec3 MultiplyVector(Vec3 first, Vec3 second);
Vec2Int MultiplyVector(Vec2Int first, Vec2Int second);
Vec3Int MultiplyVector(Vec3Int first, Vec3Int second);
Vec2 DivideVector(Vec2 first, Vec2 second);
Vec3 DivideVector(Vec3 first, Vec3 second);
Vec2 ClampVector(Vec2 vector, Vec2 min, Vec2 max);
Vec3 ClampVector(Vec3 vector, Vec3 min, Vec3 max);

// Containment in a closed convex mesh whose triangles wind so that their
// normals point outwards; a mesh of fewer than 3 indices contains every point.
// `triangles` holds three vertex indices per triangle.
bool IsPointInside(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                   Vec3 aLocalPoint);
// The same with the vertices carried to world space by meshTransform; the point
// is taken in world space as it is.
bool IsPointInside(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                   const Engine::Transform& meshTransform, Vec3 aLocalPoint);
// Whether any vertex of the other mesh lies inside the first (local spaces).
bool MeshColliding(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                   const std::vector<Vec3>& otherVertices);
// Whether any vertex of the first mesh, carried to world space, lies inside the
// collider mesh placed by its transform (the first mesh's vertices are tested).
bool MeshColliding(const std::vector<Vec3>& vertices, const Engine::Transform& meshTransform,
                   const std::vector<Vec3>& colliderVertices,
                   const std::vector<int>& colliderTriangles,
                   const Engine::Transform& colliderTransform);

// The same tests on engine meshes (their vertices and triangle indices).
bool IsPointInside(const Engine::Mesh& aMesh, Vec3 aLocalPoint);
bool IsPointInside(const Engine::Mesh& aMesh, const Engine::Transform& meshTransform,
                   Vec3 aLocalPoint);
bool MeshColliding(const Engine::Mesh& aMesh, const Engine::Mesh& otherMesh);
bool MeshColliding(const Engine::Mesh& aMesh, const Engine::Transform& meshTransform,
                   const Engine::Mesh& collider, const Engine::Transform& colliderTransform);

}  // namespace Korvane::Math
