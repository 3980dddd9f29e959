// Value types shared by every layer. GLM underneath; y up, +z forward, +x right.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2Int = glm::ivec2;
using Vec3Int = glm::ivec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA in [0, 1] unless HDR.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  friend constexpr bool operator==(const Color&, const Color&) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Four 8-bit channels, opaque black by default.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  // The maximum edges are exclusive, so a point on an edge shared by two neighbouring rects
  // belongs to just one: with x 0 and width 10, 0 is inside and 10 is not. A zero or negative size
  // contains nothing.
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct IntRect {
  int x = 0, y = 0, width = 0, height = 0;
  int xMin() const { return x; }
  int yMin() const { return y; }
  int xMax() const { return x + width; }
  int yMax() const { return y + height; }
  friend bool operator==(const IntRect&, const IntRect&) = default;
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Ray() = default;
  // Normalises so that GetPoint measures in world units. A zero direction is kept as it is, since
  // normalising it would divide by zero and give NaN. Writing the direction field directly skips
  // this step.
  Ray(Vec3 o, Vec3 d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : d) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Axis-aligned box by centre and half size.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};
  Bounds() = default;
  // Takes the full size and stores half of it: size (2, 4, 6) gives extents (1, 2, 3).
  Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  // Expects mn <= mx on each axis; swapped corners give negative extents, and Contains then fails.
  // From -1 and 3 the centre is 1 and the extent 2.
  void SetMinMax(Vec3 mn, Vec3 mx) {
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
  }
  // A default Bounds is a point at the origin, so growing one from there keeps the origin inside.
  // Start from the first point to fit a set tightly.
  void Encapsulate(Vec3 p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
  }
  // Points on any face count as inside, unlike the maximum edges in Rect.
  bool Contains(Vec3 p) const {
    const Vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
  }
  // Boxes meet only when their intervals overlap on all three axes; merely touching counts.
  bool Intersects(const Bounds& b) const {
    const Vec3 amn = min(), amx = max(), bmn = b.min(), bmx = b.max();
    return amn.x <= bmx.x && amx.x >= bmn.x && amn.y <= bmx.y && amx.y >= bmn.y && amn.z <= bmx.z &&
           amx.z >= bmn.z;
  }
  Vec3 ClosestPoint(Vec3 p) const { return glm::clamp(p, min(), max()); }
};

enum class Space { World, Self };

}  // namespace Engine
