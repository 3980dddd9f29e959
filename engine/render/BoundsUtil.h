// Bounds helpers shared by the renderers.
#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

class BoundsUtil {
 public:
  // The world box around a local box under a transform matrix.
  static Bounds Transformed(const Bounds& local, const Mat4& m) {
    const Vec3 c = Vec3(m * Vec4(local.center, 1));
    const glm::mat3 a(m);
    const Vec3 e = glm::abs(a[0]) * local.extents.x + glm::abs(a[1]) * local.extents.y +
                   glm::abs(a[2]) * local.extents.z;
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
  }
};

}  // namespace Engine
