// Triangle geometry: positions, normals, uvs, colours, per-vertex bone index
// with bind poses for rigid skinning, and blend shapes. Triangles wind
// clockwise seen from the front (cross(b - a, c - a) points along the normal).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace Engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

struct BlendShape {
  std::string name;
  std::vector<Vec3> deltaVertices;
  std::vector<Vec3> deltaNormals;  // may be empty
};

class Mesh : public Object {
 public:
  // Shared, never to be edited: cube 1x1x1, plane 10x10 facing +y, quad 1x1
  // facing -z, sphere radius 0.5, capsule and cylinder 2 high, radius 0.5.
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  // "Cube", "Plane", ... or an asset path of a mesh JSON; null (logged) on failure.
  static std::shared_ptr<Mesh> Load(const std::string& nameOrPath);
  // {"vertices": [[x,y,z]...], "triangles": [...], optional "normals", "uv",
  //  "colors", "boneIndex", "blendShapes": [{"name", "deltaVertices"}]}
  static std::shared_ptr<Mesh> FromJson(const std::string& text, const std::string& where,
                                        std::string& error);

  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;
  std::vector<int> boneIndex;   // rigid skinning: one bone per vertex
  std::vector<Mat4> bindposes;  // bone-from-mesh matrices
  std::vector<BlendShape> blendShapes;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
  int GetBlendShapeIndex(const std::string& shapeName) const;
  const Bounds& bounds() const { return bounds_; }

  void RecalculateNormals();
  void RecalculateBounds();
  // Call after editing the arrays so the GPU copy follows.
  void MarkModified() { ++version_; }
  void Clear();
  // False (with the reason) when the arrays disagree in size or indices are out of range.
  bool Validate(std::string& error) const;
  std::uint64_t version() const { return version_; }

 private:
  Bounds bounds_;
  std::uint64_t version_ = 1;
};

}  // namespace Engine
