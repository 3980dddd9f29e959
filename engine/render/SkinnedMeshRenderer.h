// Draws a mesh whose vertices each follow one bone (rigid skinning), with
// blend shapes weighted 0..100. Bones can be swapped for another rig's.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;  // setting "mesh"
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;
  std::vector<float> blendShapeWeights;  // setting; one per blend shape, missing ones are 0
  bool updateWhenOffscreen = true;

  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;
  // Points the renderer at another bone list (same order as the mesh's bind poses).
  void SetBones(std::vector<Ref<Transform>> newBones) { bones = std::move(newBones); }
  // Bind poses in use: the mesh's when it has one per bone, else taken from
  // the bones' poses the first time the mesh is skinned.
  const std::vector<Mat4>& bindposes() const { return bindposes_; }

  // The posed mesh in the renderer's local space.
  void BakeMesh(Mesh& out);
  // Posed world-space positions and normals.
  void Skin(std::vector<Vec3>& positions, std::vector<Vec3>& normals);
  Bounds bounds() const override;
  // Settles the bind poses (see bindposes()); Skin does this itself.
  void EnsureBindposes();
  // Mesh space to world for vertices of `bone`; the renderer's own matrix
  // for vertices without a (live) bone.
  Mat4 BoneMatrix(int bone) const;

 private:
  std::vector<Mat4> bindposes_;
  std::size_t bindBoneCount_ = 0;
  const Mesh* bindMesh_ = nullptr;
};

}  // namespace Engine
