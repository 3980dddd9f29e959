/*
 * Poses a mesh on the CPU by giving each vertex the matrix of its single bone, after adding the
 * weighted blend shapes. EnsureBindposes settles the matrices that take mesh space to each bone's
 * space; Skin calls it and then produces world-space positions and normals, which BakeMesh brings
 * back to local space. BoneMatrix gives the same per-bone matrix for callers that draw without
 * Skin, but it only reads the bind poses, so EnsureBindposes must have run before it.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/AssetSerial.h"
#include "engine/render/BoundsUtil.h"

namespace Engine {

ENGINE_REGISTER_TYPE(SkinnedMeshRenderer, "SkinnedMeshRenderer") {
  t.Base<Renderer>()
      .Field("mesh", &SkinnedMeshRenderer::sharedMesh)
      .Field("bones", &SkinnedMeshRenderer::bones)
      .Field("rootBone", &SkinnedMeshRenderer::rootBone)
      .Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights)
      .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

// The index is checked against the mesh, not the weight list, which may be shorter and is grown
// with zeros on demand. The weight is stored as given, without clamping to 0..100.
void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  const int count = sharedMesh ? sharedMesh->blendShapeCount() : 0;
  if (index < 0 || index >= count) {
    Debug::LogError("SkinnedMeshRenderer.SetBlendShapeWeight: blend shape " +
                        std::to_string(index) + " is out of range (" + std::to_string(count) +
                        " shapes)",
                    sceneObject());
    return;
  }
  if (blendShapeWeights.size() < static_cast<std::size_t>(count))
    blendShapeWeights.resize(count, 0.0f);
  blendShapeWeights[index] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= blendShapeWeights.size()) return 0.0f;
  return blendShapeWeights[index];
}

void SkinnedMeshRenderer::EnsureBindposes() {
  if (!sharedMesh) return;
  if (sharedMesh->bindposes.size() == bones.size() && !bones.empty()) {
    bindposes_ = sharedMesh->bindposes;
    bindMesh_ = sharedMesh.get();
    bindBoneCount_ = bones.size();
    return;
  }
  // A captured rest pose is kept while the mesh and the bone count stay the same. Capturing again
  // on each call would cancel out the bones' movement and freeze the mesh in its rest shape.
  // Swapping in another list of equal length therefore keeps the earlier capture.
  if (bindMesh_ == sharedMesh.get() && bindBoneCount_ == bones.size() &&
      bindposes_.size() == bones.size())
    return;
  // The rig as it stands is the rest pose: the mesh shows as authored.
  bindposes_.clear();
  const Mat4 self = transform()->localToWorldMatrix();
  // At capture time bone-to-world times this matrix equals the renderer's own matrix, so nothing
  // shifts; later only the bone's movement since then shows. A missing bone gets an identity entry
  // to keep the indexes aligned with the bone list.
  for (const auto& b : bones) bindposes_.push_back(b ? b->worldToLocalMatrix() * self : Mat4(1));
  bindMesh_ = sharedMesh.get();
  bindBoneCount_ = bones.size();
}

Mat4 SkinnedMeshRenderer::BoneMatrix(int bone) const {
  if (bone >= 0 && static_cast<std::size_t>(bone) < bones.size() && bones[bone] &&
      static_cast<std::size_t>(bone) < bindposes_.size())
    return bones[bone]->localToWorldMatrix() * bindposes_[bone];
  return transform()->localToWorldMatrix();
}

void SkinnedMeshRenderer::Skin(std::vector<Vec3>& positions, std::vector<Vec3>& normals) {
  positions.clear();
  normals.clear();
  if (!sharedMesh) return;
  EnsureBindposes();
  const Mesh& m = *sharedMesh;
  positions = m.vertices;
  normals = m.normals;
  normals.resize(positions.size(), Vec3(0, 1, 0));
  for (std::size_t s = 0; s < m.blendShapes.size() && s < blendShapeWeights.size(); ++s) {
    // Weights are percentages: at 50, a delta of (0, 2, 0) moves the vertex by (0, 1, 0). Shapes
    // go in before the bone matrices because the deltas are added to mesh-space positions.
    const float w = blendShapeWeights[s] / 100.0f;
    if (w == 0.0f) continue;
    const BlendShape& shape = m.blendShapes[s];
    for (std::size_t v = 0; v < positions.size() && v < shape.deltaVertices.size(); ++v)
      positions[v] += shape.deltaVertices[v] * w;
    for (std::size_t v = 0; v < normals.size() && v < shape.deltaNormals.size(); ++v)
      normals[v] += shape.deltaNormals[v] * w;
  }
  const Mat4 self = transform()->localToWorldMatrix();
  std::vector<Mat4> skin(bones.size());
  std::vector<bool> valid(bones.size(), false);
  for (std::size_t b = 0; b < bones.size(); ++b)
    if (bones[b] && b < bindposes_.size()) {
      skin[b] = bones[b]->localToWorldMatrix() * bindposes_[b];
      valid[b] = true;
    }
  for (std::size_t v = 0; v < positions.size(); ++v) {
    const int b = v < m.boneIndex.size() ? m.boneIndex[v] : -1;
    const Mat4& mat =
        (b >= 0 && static_cast<std::size_t>(b) < skin.size() && valid[b]) ? skin[b] : self;
    positions[v] = Vec3(mat * Vec4(positions[v], 1));
    const Vec3 n = glm::mat3(mat) * normals[v];
    // Normalising removes the scale in the matrix; a normal that collapses to zero length is
    // replaced by up, since dividing by its length would give NaN.
    normals[v] = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
  }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
  std::vector<Vec3> p, n;
  Skin(p, n);
  const Mat4 toLocal = transform()->worldToLocalMatrix();
  for (auto& v : p) v = Vec3(toLocal * Vec4(v, 1));
  // The tiny offset keeps a zero vector from being normalised to NaN and is far too small to turn
  // an ordinary normal.
  for (auto& v : n) v = glm::normalize(glm::mat3(toLocal) * v + Vec3(1e-12f));
  out.Clear();
  if (!sharedMesh) return;
  out.vertices = std::move(p);
  out.normals = std::move(n);
  out.uv = sharedMesh->uv;
  out.colors = sharedMesh->colors;
  out.triangles = sharedMesh->triangles;
  out.RecalculateBounds();
  out.MarkModified();
}

Bounds SkinnedMeshRenderer::bounds() const {
  if (!sharedMesh) return Bounds(transform()->position(), Vec3(0));
  const Transform* anchor = rootBone ? rootBone.Get() : transform();
  Bounds b = BoundsUtil::Transformed(sharedMesh->bounds(), transform()->localToWorldMatrix());
  // The box is that of the unposed mesh, kept at its offset from the renderer but measured from
  // the root bone. With the renderer at x = 1, the box centre at x = 3 and the root bone at x =
  // 10, the centre becomes x = 12.
  b.center = anchor->position() + (b.center - transform()->position());
  return b;
}

}  // namespace Engine
