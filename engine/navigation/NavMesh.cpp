/*
 * Answers one-off questions about the active navigation mesh: which mesh point is nearest to a
 * position, and which corners a path between two positions turns at. Both methods fetch the mesh's
 * shared query object through NavigationSystem and keep no state of their own. Each clears its
 * output first, so a failed call leaves no stale result behind.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <limits>

#include "engine/navigation/NavigationSystem.h"

namespace Engine {
namespace {

// Bits above the low sixteen are dropped, as Detour's polygon flags are 16 bits wide. A mask of -1
// becomes 0xffff and accepts a polygon with at least one flag set.
dtQueryFilter FilterOf(int areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  return f;
}

}  // namespace

bool NavMesh::SamplePosition(Vec3 sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  hit = NavMeshHit{Vec3(inf), inf, false};
  NavigationSystem* sys = NavigationSystem::Get();
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (!sys || !sys->navMesh() || !(maxDistance > 0)) return false;
  const dtQueryFilter filter = FilterOf(areaMask);
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(sys->navMesh()->query()->findNearestPoly(&sourcePosition.x, extents, &filter,
                                                              &ref, nearest)) ||
      !ref)
    return false;
  const Vec3 p(nearest[0], nearest[1], nearest[2]);
  const float d = glm::distance(p, sourcePosition);
  // The search volume is a box, so its corners reach past maxDistance. With maxDistance 1, a point
  // offset by (0.9, 0, 0.9) is inside the box but about 1.27 away, and is refused here.
  if (d > maxDistance) return false;
  hit = NavMeshHit{p, d, true};
  return true;
}

bool NavMesh::CalculatePath(Vec3 source, Vec3 target, int areaMask, std::vector<Vec3>& corners) {
  corners.clear();
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->navMesh()) return false;
  dtNavMeshQuery* q = sys->navMesh()->query();
  const dtQueryFilter filter = FilterOf(areaMask);
  const float extents[3] = {2, 4, 2};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  q->findNearestPoly(&source.x, extents, &filter, &startRef, start);
  q->findNearestPoly(&target.x, extents, &filter, &endRef, end);
  if (!startRef || !endRef) return false;
  constexpr int kMaxPolys = 512;
  std::vector<dtPolyRef> polys(kMaxPolys);
  int count = 0;
  if (dtStatusFailed(
          q->findPath(startRef, endRef, start, end, &filter, polys.data(), &count, kMaxPolys)) ||
      !count)
    return false;
  // The path stopped short of the target polygon, so the end is pulled onto the last polygon
  // reached, and the corners finish there.
  if (polys[count - 1] != endRef) q->closestPointOnPoly(polys[count - 1], end, end, nullptr);
  std::vector<float> points(kMaxPolys * 3);
  int n = 0;
  if (dtStatusFailed(q->findStraightPath(start, end, polys.data(), count, points.data(), nullptr,
                                         nullptr, &n, kMaxPolys)))
    return false;
  for (int i = 0; i < n; ++i)
    corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
  return true;
}

}  // namespace Engine
