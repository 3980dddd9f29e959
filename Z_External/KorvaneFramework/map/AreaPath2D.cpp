/*
 * Builds the grid once in Start, centred on the object, and fills each cell's reachable flag from
 * physics overlaps. Update repeats only the marking, on a countdown, so the grid stays where Start
 * put it even if the object moves. Both path requests turn positions into cells and hand them to
 * the grid: FindPath runs the search to its end, while FindPathAsync gives it to the queue as a
 * routine.
 */
#include "Z_External/KorvaneFramework/map/AreaPath2D.h"

#include <cmath>
#include <string>
#include <utility>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Path {
namespace {

const char* const kTag = "AreaPath2D";
// Far more cells than a search could walk in a frame; beyond it a typo in the
// settings would allocate gigabytes.
constexpr double kMaxCells = 16.0 * 1024 * 1024;

}  // namespace

void AreaPath2D::Start() {
  if (!(pathSize > 0) || !std::isfinite(pathSize) || !std::isfinite(areaSize.x) ||
      !std::isfinite(areaSize.y)) {
    Log::LogMsg(Log::eError, kTag,
                "Unable to build the grid: pathSize " + std::to_string(pathSize) +
                    " and areaSize must be finite, pathSize above 0",
                this);
  } else {
    // Only whole cells count: an area 10.3 wide with a pathSize of 0.5 gives 20.6, so 20 columns.
    // A negative or too small side gives 0, and the grid then exists without cells, so searches on
    // it fail.
    const double w = std::max(0.0, std::trunc(static_cast<double>(areaSize.x / pathSize)));
    const double h = std::max(0.0, std::trunc(static_cast<double>(areaSize.y / pathSize)));
    if (w * h > kMaxCells) {
      Log::LogMsg(Log::eError, kTag,
                  "Unable to build the grid: " + std::to_string(w) + " x " + std::to_string(h) +
                      " cells is too many",
                  this);
    } else {
      const Engine::Vec3 p = transform()->position();
      grid = std::make_unique<AreaGrid2D>(Engine::Vec2Int{static_cast<int>(w), static_cast<int>(h)},
                                          Engine::Vec2{p.x, p.y}, pathSize);
      ComputeReachability();
    }
  }
  // Timer and queue are set up even when no grid was built; the null tests on the grid in the
  // other methods cover that case.
  refreshTimer = refreshTime;
  routineQueue = std::make_unique<Utils::RoutineQueue>(this, maxAsyncOperationCount, true);
}

void AreaPath2D::Update() {
  if (!runtimeRefresh) return;
  refreshTimer -= Engine::Time::deltaTime;
  // With a refreshTime of 0 or less the cells are marked again on every Update.
  if (refreshTimer <= 0) {
    ComputeReachability();
    refreshTimer = refreshTime;
  }
}

void AreaPath2D::ComputeReachability() {
  if (!grid) return;
  const Engine::Vec2 box{pathSize / 2.0f, pathSize / 2.0f};
  for (int i = 0; i < grid->ArraySize(); ++i) {
    // Every collider is looked at, not only the first found: a trigger lying
    // over a wall must not open the wall's cells.
    bool blocked = false;
    for (const Engine::Collider2D* hit : Engine::Physics2D::OverlapBoxAll(
             grid->grid[static_cast<std::size_t>(i)].position, box, 0.0f, layerMask))
      blocked = blocked || !hit->isTrigger;
    // Written for free cells too, so a cell opens again once its obstacle has gone.
    grid->SetPointReachable(i, !blocked);
  }
}

bool AreaPath2D::FindPath(Engine::Vec2 start, Engine::Vec2 end,
                          std::vector<Engine::Vec2>& path) const {
  if (!grid) return false;
  // A position outside the area becomes (-1, -1), which ConstructPath refuses, leaving the path
  // untouched.
  return grid->ConstructPath(grid->GetIndexFromPosition(start), grid->GetIndexFromPosition(end),
                             path);
}

void AreaPath2D::FindPathAsync(Engine::Vec2 start, Engine::Vec2 end,
                               AreaGrid2D::PathCallback callback) {
  if (!grid) return;
  if (!routineQueue) {
    Log::LogMsg(Log::eError, kTag, "Unable to search asynchronously before the first frame", this);
    return;
  }
  // Both positions become cells now, so later movement of the caller does not affect the request.
  // A position outside the area still reaches the callback, with an empty path.
  routineQueue->ExecuteRoutine(grid->ConstructPath(grid->GetIndexFromPosition(start),
                                                   grid->GetIndexFromPosition(end),
                                                   std::move(callback), TimeSlicedPathFinding()));
}

ENGINE_REGISTER_TYPE(AreaPath2D, "AreaPath2D") {
  t.Field("areaSize", &AreaPath2D::areaSize)
      .Field("layerMask", &AreaPath2D::layerMask)
      .Field("pathSize", &AreaPath2D::pathSize)
      .Field("runtimeRefresh", &AreaPath2D::runtimeRefresh)
      .Field("refreshTime", &AreaPath2D::refreshTime)
      .Field("timeSlicedPathFindingMs", &AreaPath2D::timeSlicedPathFindingMs)
      .Field("maxAsyncOperationCount", &AreaPath2D::maxAsyncOperationCount)
      .Min(1);
}

}  // namespace Korvane::Path
