/*
 * Turns authored boxes into the eight world corners the mesh builder takes, and picks the walkable
 * box that covers the most ground. Both use the same corners, so the choice follows each object's
 * full transform.
 */
#include "engine/navigation/NavMeshSource.h"

#include "engine/core/Find.h"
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

std::optional<NavMeshSource::Corners> NavMeshSource::LargestWalkableBox() {
  std::optional<Corners> best;
  float bestArea = 0;
  for (NavMeshSource* s : FindObjectsOfType<NavMeshSource>()) {
    if (s->area == 1) continue;  // it blocks
    const NavMeshBuildBox box = s->WorldBox();
    Vec3 a = box.corners[0], b = box.corners[0];
    for (const Vec3& c : box.corners) {
      a = glm::min(a, c);
      b = glm::max(b, c);
    }
    // This is the area of the axis-aligned bounds, so a turned box counts for more than its
    // surface: 2 x 2 turned by 45 degrees about y measures about 2.83 x 2.83 = 8, not 4.
    const float ground = (b.x - a.x) * (b.z - a.z);
    if (ground > bestArea) {
      bestArea = ground;
      best = Corners{a, b};
    }
  }
  return best;
}

ENGINE_REGISTER_TYPE(NavMeshSource, "NavMeshSource") {
  t.Field("center", &NavMeshSource::center)
      .Field("size", &NavMeshSource::size)
      .Field("area", &NavMeshSource::area);
}

}  // namespace Engine
