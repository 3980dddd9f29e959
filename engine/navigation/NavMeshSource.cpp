#include "engine/navigation/NavMeshSource.h"

#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

NavMeshBuildBox NavMeshSource::WorldBox() const {
  NavMeshBuildBox box;
  const Vec3 half = size * 0.5f;
  const Transform* t = transform();
  for (int i = 0; i < 8; ++i)
    box.corners[i] =
        t->TransformPoint(center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                        (i & 4) ? half.z : -half.z));
  box.area = area;
  box.size = size;
  return box;
}

ENGINE_REGISTER_TYPE(NavMeshSource, "NavMeshSource") {
  t.Field("center", &NavMeshSource::center)
      .Field("size", &NavMeshSource::size)
      .Field("area", &NavMeshSource::area);
}

}  // namespace Engine
