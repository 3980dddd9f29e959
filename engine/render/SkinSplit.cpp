/*
 * Sorts a mesh's triangles by the bone they follow and copies each group into its own small mesh,
 * keeping the result per mesh instance. For looks up the cache and calls Build when the mesh is
 * new to it or its version has moved on. A pointer from For holds until that mesh is rebuilt or
 * passed to Forget.
 */
#include "engine/render/SkinSplit.h"

#include <map>
#include <unordered_map>

namespace Engine {
namespace {
struct Entry {
  std::weak_ptr<ObjectHandle> handle;
  std::uint64_t version = 0;
  std::unique_ptr<SkinSplit> split;  // null: not splittable
};
std::unordered_map<int, Entry>& Cache() {
  static std::unordered_map<int, Entry> cache;
  return cache;
}

std::unique_ptr<SkinSplit> Build(const Mesh& m) {
  const std::size_t n = m.vertices.size();
  auto boneOf = [&](int v) {
    return static_cast<std::size_t>(v) < m.boneIndex.size() ? m.boneIndex[v] : -1;
  };
  auto split = std::make_unique<SkinSplit>();
  std::map<int, std::size_t> pieceOfBone;
  // Maps a mesh vertex to its index in its piece. One table serves all pieces because a vertex has
  // one bone and so lands in one piece. Triangles 0,1,2 and 2,1,3 on one bone give source
  // {0,1,2,3} and indexes 0,1,2,2,1,3.
  std::vector<int> local(n, -1);
  for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    const int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(std::max({a, b, c})) >= n) continue;
    const int bone = boneOf(a);
    if (boneOf(b) != bone || boneOf(c) != bone) return nullptr;
    auto it = pieceOfBone.find(bone);
    if (it == pieceOfBone.end()) {
      it = pieceOfBone.emplace(bone, split->pieces.size()).first;
      SkinSplit::Piece& p = split->pieces.emplace_back();
      p.bone = bone;
      p.mesh = std::make_shared<Mesh>();
      p.mesh->name = m.name + " bone " + std::to_string(bone);
      p.shapeMoves.assign(m.blendShapes.size(), false);
    }
    SkinSplit::Piece& p = split->pieces[it->second];
    for (int v : {a, b, c}) {
      if (local[v] < 0) {
        local[v] = static_cast<int>(p.source.size());
        p.source.push_back(v);
        p.mesh->vertices.push_back(m.vertices[v]);
        p.mesh->normals.push_back(static_cast<std::size_t>(v) < m.normals.size() ? m.normals[v]
                                                                                 : Vec3(0, 1, 0));
        if (!m.uv.empty()) p.mesh->uv.push_back(m.uv[v]);
        if (!m.colors.empty()) p.mesh->colors.push_back(m.colors[v]);
        for (std::size_t s = 0; s < m.blendShapes.size(); ++s) {
          const auto& d = m.blendShapes[s].deltaVertices;
          if (static_cast<std::size_t>(v) < d.size() && d[v] != Vec3(0)) p.shapeMoves[s] = true;
        }
      }
      p.mesh->triangles.push_back(local[v]);
    }
  }
  for (auto& p : split->pieces) p.mesh->RecalculateBounds();
  return split;
}
}  // namespace

const SkinSplit* SkinSplit::For(const Mesh& mesh) {
  Entry& e = Cache()[mesh.GetInstanceID()];
  // A fresh entry has an empty handle, which counts as expired, so the first call builds. A null
  // split is stored too, so an unsplittable mesh is not walked again until its version changes.
  if (e.version != mesh.version() || e.handle.expired()) {
    e.handle = mesh.Handle();
    e.version = mesh.version();
    e.split = Build(mesh);
  }
  return e.split.get();
}

void SkinSplit::Forget(const Mesh* mesh) {
  if (mesh) Cache().erase(mesh->GetInstanceID());
}

}  // namespace Engine
