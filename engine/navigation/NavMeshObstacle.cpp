/*
 * Fits a yaw-turned upright box around an obstacle's transformed box and keeps one matching cut of
 * it in the navigation mesh. Carve runs on every obstacle sync: it returns early when nothing
 * changed, measures the footprint, ignores small changes, and otherwise trades the old cut for a
 * new one. The cut's ref is handed back only to the mesh that issued it, which is why that mesh is
 * remembered next to it. Uncarve returns the cut to a living mesh; ForgetCarve just drops it when
 * the mesh is going away.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

NavMeshObstacle::Footprint NavMeshObstacle::WorldFootprint() const {
  const Transform* t = transform();
  const Vec3 right = t->rotation() * Vec3(1, 0, 0);
  const Vec3 forward = t->rotation() * Vec3(0, 0, 1);
  // Yaw of the box about y (positive turns +z towards +x); from the forward
  // axis when the right axis points up or down.
  float yaw = std::atan2(-right.z, right.x);
  // The length is squared, so this catches a horizontal part shorter than 0.001, whose direction
  // would be mostly rounding noise.
  if (right.x * right.x + right.z * right.z < 1e-6f) yaw = std::atan2(forward.x, forward.z);
  const float c = std::cos(yaw), s = std::sin(yaw);
  Vec3 mn(1e30f), mx(-1e30f);
  const Vec3 half = size * 0.5f;
  const Vec3 middle = t->TransformPoint(center);
  for (int i = 0; i < 8; ++i) {
    const Vec3 local = center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                     (i & 4) ? half.z : -half.z);
    const Vec3 d = t->TransformPoint(local) - middle;
    // Turns the offset back by the yaw, so the extents are measured along the box's own sides. At
    // a yaw of 90 degrees c = 0 and s = 1, and the offset (0, 0, -1) becomes (1, 0, 0).
    const Vec3 inBox(c * d.x - s * d.z, d.y, s * d.x + c * d.z);
    mn = glm::min(mn, inBox);
    mx = glm::max(mx, inBox);
  }
  Footprint f;
  f.halfExtents = glm::max((mx - mn) * 0.5f, Vec3(0));
  // The box is symmetric, so its centre in the turned frame maps back directly.
  const Vec3 offset = (mx + mn) * 0.5f;
  f.center = middle + Vec3(c * offset.x + s * offset.z, offset.y, -s * offset.x + c * offset.z);
  f.yawRadians = yaw;
  return f;
}

void NavMeshObstacle::OnEnable() {
  if (NavigationSystem* sys = NavigationSystem::Get()) sys->AddObstacle(this);
  seenVersion_ = 0;
}

void NavMeshObstacle::OnDisable() {
  if (NavigationSystem* sys = NavigationSystem::Get()) sys->RemoveObstacle(this);
}

void NavMeshObstacle::ForgetCarve() {
  ref_ = 0;
  carvedOn_ = nullptr;
  seenVersion_ = 0;
}

void NavMeshObstacle::Uncarve(NavMeshData& data) {
  if (ref_ && carvedOn_ == &data) data.RemoveObstacle(ref_);
  ref_ = 0;
  carvedOn_ = nullptr;
  seenVersion_ = 0;
}

void NavMeshObstacle::WarnIfTooLarge(const NavMeshData& data, Vec3 middle, Vec3 half, float yaw) {
  if (warnedTooLarge_) return;
  const float c = std::abs(std::cos(yaw)), s = std::abs(std::sin(yaw));
  const float ex = c * half.x + s * half.z, ez = s * half.x + c * half.z;
  const float tile = data.tileWorldSize();
  const Vec3 o = data.origin();
  // Floor, not truncation, keeps tiles left of the origin apart: with 6.4 unit tiles, a span from
  // -1 to 1 gives 0 - (-1) + 1 = 2 tiles.
  const int nx = static_cast<int>(std::floor((middle.x + ex - o.x) / tile) -
                                  std::floor((middle.x - ex - o.x) / tile)) +
                 1;
  const int nz = static_cast<int>(std::floor((middle.z + ez - o.z) / tile) -
                                  std::floor((middle.z - ez - o.z) / tile)) +
                 1;
  if (nx * nz <= NavMeshData::kMaxTilesPerObstacle) return;
  warnedTooLarge_ = true;
  Debug::LogWarning("NavMeshObstacle on '" + objectName() + "' spans " + std::to_string(nx * nz) +
                        " navigation tiles; only " +
                        std::to_string(NavMeshData::kMaxTilesPerObstacle) +
                        " are cut. Split it or raise the surface's tileSize",
                    sceneObject());
}

void NavMeshObstacle::Carve(NavMeshData& data) {
  const Transform* t = transform();
  // A refused cut leaves carvedOn_ null, so this test fails and the obstacle asks again on the
  // next sync.
  if (carvedOn_ == &data && t->version() == seenVersion_ && center == seenCenter_ &&
      size == seenSize_ && carving == seenCarving_)
    return;
  seenVersion_ = t->version();
  seenCenter_ = center;
  seenSize_ = size;
  seenCarving_ = carving;
  if (!carving) {
    Uncarve(data);
    return;
  }
  const Footprint f = WorldFootprint();
  if (ref_ && carvedOn_ == &data) {
    // A box looks the same after half a turn, so the difference is taken modulo pi: from -179.5 to
    // 179.5 degrees counts as -1, not 359.
    float turn = std::remainder(f.yawRadians - carved_.yawRadians, 3.14159265f);
    // Compared with the pose of the last cut, not of the last frame, so slow creep adds up: at
    // 0.02 a frame and a threshold of 0.05, the third frame re-cuts. Half extents get half the
    // threshold because they change by half as much as the full size.
    const bool moved = glm::distance(f.center, carved_.center) > carveMoveThreshold ||
                       glm::any(glm::greaterThan(glm::abs(f.halfExtents - carved_.halfExtents),
                                                 Vec3(carveMoveThreshold * 0.5f))) ||
                       std::abs(turn) > glm::radians(carveTurnThreshold);
    if (!moved) return;
    data.RemoveObstacle(ref_);
    ref_ = 0;
  }
  // Cut where an agent's body would touch the box: widened by its radius,
  // and down by its height so a box hanging above the floor blocks too.
  const NavMeshBuildSettings& s = data.settings();
  Vec3 half = f.halfExtents + Vec3(s.agentRadius, 0, s.agentRadius);
  Vec3 middle = f.center;
  // With height 2 and climb 0.4, a box from y 1.5 to 2.5 is cut from -0.5 to 2.9: middle 1.2, half
  // height 1.7.
  const float bottom = f.center.y - f.halfExtents.y - s.agentHeight;
  const float top = f.center.y + f.halfExtents.y + s.agentClimb;
  half.y = (top - bottom) * 0.5f;
  middle.y = (top + bottom) * 0.5f;
  WarnIfTooLarge(data, middle, half, f.yawRadians);
  ref_ = data.AddBoxObstacle(middle, half, f.yawRadians);
  carvedOn_ = ref_ ? &data : nullptr;
  carved_ = f;
}

ENGINE_REGISTER_TYPE(NavMeshObstacle, "NavMeshObstacle") {
  t.Field("center", &NavMeshObstacle::center)
      .Field("size", &NavMeshObstacle::size)
      .Field("carving", &NavMeshObstacle::carving)
      .Field("carveMoveThreshold", &NavMeshObstacle::carveMoveThreshold)
      .Field("carveTurnThreshold", &NavMeshObstacle::carveTurnThreshold);
}

}  // namespace Engine
