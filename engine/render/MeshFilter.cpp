/*
 * Gives a filter a mesh of its own by replacing the shared one with a copy the first time it is
 * asked for.
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/AssetSerial.h"

namespace Engine {

ENGINE_REGISTER_TYPE(MeshFilter, "MeshFilter") { t.Field("mesh", &MeshFilter::sharedMesh); }

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!sharedMesh) {
    sharedMesh = std::make_shared<Mesh>();
    ownsMesh_ = true;
  }
  if (!ownsMesh_) {
    // Copied member by member, so a new Mesh array must be added here. Bounds are private and
    // therefore recomputed.
    auto copy = std::make_shared<Mesh>();
    const Mesh& src = *sharedMesh;
    copy->name = src.name + " Instance";
    copy->vertices = src.vertices;
    copy->normals = src.normals;
    copy->uv = src.uv;
    copy->colors = src.colors;
    copy->triangles = src.triangles;
    copy->boneIndex = src.boneIndex;
    copy->bindposes = src.bindposes;
    copy->blendShapes = src.blendShapes;
    copy->RecalculateBounds();
    sharedMesh = copy;
    ownsMesh_ = true;
  }
  return sharedMesh;
}

}  // namespace Engine
