/*
 * Looks up the mesh through the MeshFilter beside it on each call and derives world bounds from
 * that mesh, storing nothing itself.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/BoundsUtil.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

ENGINE_REGISTER_TYPE(MeshRenderer, "MeshRenderer") { t.Base<Renderer>(); }

Mesh* MeshRenderer::DrawnMesh() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = DrawnMesh();
  // Without a mesh the box shrinks to a zero-size point at the object's position.
  if (!m) return Bounds(transform()->position(), Vec3(0));
  return BoundsUtil::Transformed(m->bounds(), transform()->localToWorldMatrix());
}

}  // namespace Engine
