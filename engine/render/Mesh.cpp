/*
 * Builds triangle meshes from generated shapes or JSON and keeps their derived data, normals and
 * bounds, in step with the arrays. The generators append vertices through Vert and triangles
 * through Tri, which settles the winding, so the shape code need not care about corner order.
 * Build assembles a primitive from flat grids, surfaces of revolution and discs, and Primitive
 * caches the result per type. FromJson fills the arrays, validates them and only then derives what
 * the data left out. The version counter rises when normals are recalculated or the mesh is
 * cleared; code that edits the arrays directly has to raise it through MarkModified.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/AssetCache.h"

namespace Engine {
namespace {
constexpr float kPi = glm::pi<float>();

// Adds a triangle so that it faces along `n` in our winding.
void Tri(Mesh& m, int a, int b, int c) {
  // The sum of the corner normals stands in for the face normal; only its sign against the cross
  // product matters. For the Quad, the first triangle's cross product points to +z while its
  // normals point to -z, so the dot product is negative and b and c are swapped.
  const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
  const Vec3 cr = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
  if (glm::dot(cr, n) >= 0) {
    m.triangles.insert(m.triangles.end(), {a, b, c});
  } else {
    m.triangles.insert(m.triangles.end(), {a, c, b});
  }
}

// Pushes to all three arrays together, which keeps them equally long, and returns the new vertex's
// index.
int Vert(Mesh& m, Vec3 p, Vec3 n, Vec2 t) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uv.push_back(t);
  return static_cast<int>(m.vertices.size()) - 1;
}

// A quad grid on a face: origin corner, two edge vectors, normal.
void Face(Mesh& m, Vec3 o, Vec3 u, Vec3 v, Vec3 n, int segments = 1) {
  // Indices are offset by the vertices already present, so several faces can share one mesh. Each
  // face has its own vertices, which keeps normals flat and edges hard on a cube.
  const int base = static_cast<int>(m.vertices.size());
  for (int j = 0; j <= segments; ++j)
    for (int i = 0; i <= segments; ++i) {
      const float fu = static_cast<float>(i) / segments, fv = static_cast<float>(j) / segments;
      Vert(m, o + u * fu + v * fv, n, {fu, fv});
    }
  for (int j = 0; j < segments; ++j)
    for (int i = 0; i < segments; ++i) {
      // Rows are segments + 1 vertices long. On the Plane, with 10 segments, cell i = 2, j = 1 has
      // a = 13, b = 14, c = 24 and d = 25.
      const int a = base + j * (segments + 1) + i, b = a + 1, c = a + segments + 1, d = c + 1;
      Tri(m, a, b, d);
      Tri(m, a, d, c);
    }
}

// Sweeps a profile around the y axis. `f` maps t, from 0 at the first ring to 1 at the last, to a
// radius, a height and a normal given as (outward, up).
void Lathe(Mesh& m, int rings, int sides,
           const std::function<void(float t, float& radius, float& y, Vec2& nrm)>& f) {
  const int base = static_cast<int>(m.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    float radius = 0, y = 0;
    Vec2 nrm(0);
    f(static_cast<float>(r) / rings, radius, y, nrm);
    // The first column is repeated at s == sides, so that u can run up to 1 at the seam instead of
    // jumping back to 0 within a quad.
    for (int s = 0; s <= sides; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / sides;
      const float cx = std::cos(a), cz = std::sin(a);
      Vert(m, {cx * radius, y, cz * radius},
           glm::normalize(Vec3(cx * nrm.x, nrm.y, cz * nrm.x) + Vec3(1e-9f)),
           {static_cast<float>(s) / sides, static_cast<float>(r) / rings});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      const int a = base + r * (sides + 1) + s, b = a + 1, c = a + sides + 1, d = c + 1;
      // Where two neighbouring rings coincide, the quad between them has no area and is left out.
      if (glm::length(m.vertices[a] - m.vertices[c]) < 1e-7f &&
          glm::length(m.vertices[b] - m.vertices[d]) < 1e-7f)
        continue;
      Tri(m, a, b, d);
      Tri(m, a, d, c);
    }
}

void Disc(Mesh& m, float y, float radius, int sides, float ny) {
  // The disc has its own centre and rim vertices rather than reusing the side wall's, so the cap
  // is lit with a straight up or down normal. `ny` also decides through Tri which way the
  // triangles face.
  const int centre = Vert(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  for (int s = 0; s <= sides; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / sides;
    Vert(m, {std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0},
         {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (int s = 0; s < sides; ++s) Tri(m, centre, centre + 1 + s, centre + 2 + s);
}

std::shared_ptr<Mesh> Build(PrimitiveType type) {
  auto m = std::make_shared<Mesh>();
  switch (type) {
    case PrimitiveType::Cube:
      m->name = "Cube";
      Face(*m, {-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
      Face(*m, {0.5f, -0.5f, -0.5f}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
      Face(*m, {0.5f, -0.5f, 0.5f}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
      Face(*m, {-0.5f, -0.5f, -0.5f}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
      Face(*m, {-0.5f, 0.5f, -0.5f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
      Face(*m, {-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});
      break;
    case PrimitiveType::Plane:
      m->name = "Plane";
      Face(*m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0}, 10);
      break;
    case PrimitiveType::Quad:
      m->name = "Quad";
      Face(*m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
      break;
    case PrimitiveType::Sphere:
      m->name = "Sphere";
      // The angle runs from -90 degrees at the bottom pole to +90 at the top, and on a sphere the
      // normal is simply the direction from the centre.
      Lathe(*m, 12, 18, [](float t, float& r, float& y, Vec2& n) {
        const float a = -kPi / 2 + kPi * t;
        r = 0.5f * std::cos(a);
        y = 0.5f * std::sin(a);
        n = {std::cos(a), std::sin(a)};
      });
      break;
    case PrimitiveType::Capsule: {
      m->name = "Capsule";
      // Rings 0..h make the lower cap, h+1..2h+1 the upper one; the straight part lies between.
      constexpr int h = 5;
      Lathe(*m, 2 * h + 1, 18, [](float t, float& r, float& y, Vec2& n) {
        // Recovers the whole ring number from t, with rounding to absorb float error. Rings 5 and
        // 6 both have angle 0 and radius 0.5 but lie at y = -0.5 and 0.5, so the quads between
        // them form the straight wall; rings 0 and 11 end at y = -1 and 1.
        const int ring = static_cast<int>(std::lround(t * (2 * h + 1)));
        const bool upper = ring > h;
        const float a = upper ? kPi / 2 * static_cast<float>(ring - h - 1) / h
                              : -kPi / 2 + kPi / 2 * static_cast<float>(ring) / h;
        r = 0.5f * std::cos(a);
        y = 0.5f * std::sin(a) + (upper ? 0.5f : -0.5f);
        n = {std::cos(a), std::sin(a)};
      });
      break;
    }
    case PrimitiveType::Cylinder:
      m->name = "Cylinder";
      Lathe(*m, 1, 18, [](float t, float& r, float& y, Vec2& n) {
        r = 0.5f;
        y = -1 + 2 * t;
        n = {1, 0};
      });
      Disc(*m, 1, 0.5f, 18, 1);
      Disc(*m, -1, 0.5f, 18, -1);
      break;
  }
  m->RecalculateBounds();
  return m;
}

// Appends as it goes, so a failure can leave earlier entries in `out`; FromJson then drops the
// whole mesh.
bool ReadVec3List(const nlohmann::json& j, std::vector<Vec3>& out) {
  if (!j.is_array()) return false;
  for (const auto& v : j) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
      return false;
    out.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  }
  return true;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  static std::map<PrimitiveType, std::shared_ptr<Mesh>> cache;
  // Indexing creates a null slot for a new type, which is filled on first request. The cache keeps
  // its own reference, so a primitive stays alive after its users let go.
  auto& slot = cache[type];
  if (!slot) slot = Build(type);
  return slot;
}

std::shared_ptr<Mesh> Mesh::Load(const std::string& nameOrPath) {
  return AssetCache::LoadMesh(nameOrPath);
}

int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
  for (std::size_t i = 0; i < blendShapes.size(); ++i)
    if (blendShapes[i].name == shapeName) return static_cast<int>(i);
  return -1;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0));
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount() || b >= vertexCount() || c >= vertexCount())
      continue;
    // The cross product is left unnormalised on purpose: its length is twice the triangle's area,
    // so larger triangles weigh more in the shared vertex normal. A triangle of area 2 adds a
    // vector of length 4, one of area 0.5 a vector of length 1.
    const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // Vertices with no usable triangle, or whose contributions cancel out, get an upward normal
  // instead of a division by zero.
  for (auto& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
  ++version_;
}

// Has to be called after vertices change, since bounds() returns the stored box. It leaves the
// version alone.
void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vec3 mn = vertices[0], mx = vertices[0];
  for (const Vec3& v : vertices) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
  boneIndex.clear();
  blendShapes.clear();
  bounds_ = Bounds();
  ++version_;
}

bool Mesh::Validate(std::string& error) const {
  const std::size_t n = vertices.size();
  if (triangles.size() % 3 != 0) {
    error = "triangle list length " + std::to_string(triangles.size()) + " is not a multiple of 3";
    return false;
  }
  for (int t : triangles)
    if (t < 0 || static_cast<std::size_t>(t) >= n) {
      error = "triangle index " + std::to_string(t) + " is out of range (" + std::to_string(n) +
              " vertices)";
      return false;
    }
  // An empty array counts as absent and passes; one that is present must have exactly one entry
  // per vertex.
  auto sized = [&](std::size_t s, const char* what) {
    if (s != 0 && s != n) {
      error = std::string(what) + " has " + std::to_string(s) + " entries for " +
              std::to_string(n) + " vertices";
      return false;
    }
    return true;
  };
  if (!sized(normals.size(), "normals") || !sized(uv.size(), "uv") ||
      !sized(colors.size(), "colors") || !sized(boneIndex.size(), "boneIndex"))
    return false;
  for (int b : boneIndex)
    if (b < 0) {
      error = "negative bone index";
      return false;
    }
  for (const auto& s : blendShapes)
    if (s.deltaVertices.size() != n || !sized(s.deltaNormals.size(), "blend shape normals")) {
      // Keeps the more specific message that `sized` may have written. This relies on `error`
      // being empty on entry, as it is in FromJson.
      if (error.empty()) error = "blend shape '" + s.name + "' does not match the vertex count";
      return false;
    }
  return true;
}

std::shared_ptr<Mesh> Mesh::FromJson(const std::string& text, const std::string& where,
                                     std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = where + ": not a JSON object";
    return nullptr;
  }
  auto m = std::make_shared<Mesh>();
  m->name = j.value("name", where);
  if (!j.contains("vertices") || !ReadVec3List(j["vertices"], m->vertices)) {
    error = where + ": 'vertices' expects a list of [x, y, z]";
    return nullptr;
  }
  if (j.contains("normals") && !ReadVec3List(j["normals"], m->normals)) {
    error = where + ": 'normals' expects a list of [x, y, z]";
    return nullptr;
  }
  // A missing key succeeds and leaves the list empty; only a wrong type fails.
  auto ints = [&](const char* key, std::vector<int>& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_array()) return false;
    for (const auto& v : j[key]) {
      if (!v.is_number_integer()) return false;
      out.push_back(v.get<int>());
    }
    return true;
  };
  if (!ints("triangles", m->triangles) || !ints("boneIndex", m->boneIndex)) {
    error = where + ": 'triangles' and 'boneIndex' expect lists of whole numbers";
    return nullptr;
  }
  if (j.contains("uv")) {
    if (!j["uv"].is_array()) {
      error = where + ": 'uv' expects a list of [u, v]";
      return nullptr;
    }
    for (const auto& v : j["uv"]) {
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        error = where + ": 'uv' expects a list of [u, v]";
        return nullptr;
      }
      m->uv.emplace_back(v[0].get<float>(), v[1].get<float>());
    }
  }
  if (j.contains("colors")) {
    std::vector<Vec3> rgb;
    if (!ReadVec3List(j["colors"], rgb)) {
      error = where + ": 'colors' expects a list of [r, g, b]";
      return nullptr;
    }
    // The file format has no alpha, so vertex colours become opaque.
    for (const Vec3& c : rgb) m->colors.emplace_back(c.x, c.y, c.z, 1.0f);
  }
  if (j.contains("blendShapes")) {
    if (!j["blendShapes"].is_array()) {
      error = where + ": 'blendShapes' expects a list";
      return nullptr;
    }
    for (const auto& s : j["blendShapes"]) {
      BlendShape shape;
      if (!s.is_object() || !s.contains("deltaVertices") ||
          !ReadVec3List(s["deltaVertices"], shape.deltaVertices)) {
        error = where + ": a blend shape needs 'deltaVertices'";
        return nullptr;
      }
      // Unnamed shapes are numbered by position: the first is "Shape0", the second "Shape1".
      shape.name = s.value("name", "Shape" + std::to_string(m->blendShapes.size()));
      m->blendShapes.push_back(std::move(shape));
    }
  }
  std::string why;
  if (!m->Validate(why)) {
    error = where + ": " + why;
    return nullptr;
  }
  // Runs after validation, when the indices are known to be in range. An empty "normals" list is
  // treated like a missing one.
  if (m->normals.empty()) m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

}  // namespace Engine
