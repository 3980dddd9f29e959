// Lays an area grid around its object's position in the 2D physics plane,
// marks cells blocked where solid 2D colliders overlap them (optionally again
// on a timer), and answers path requests at once or spread over frames
// through a routine queue.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Z_External/KorvaneFramework/map/AreaGrid2D.h"
#include "Z_External/KorvaneFramework/utils/RoutineQueue.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Korvane::Path {

class AreaPath2D : public Engine::Component {
 public:
  Engine::Vec2 areaSize{0, 0};
  std::uint32_t layerMask = 0;
  float pathSize = 0.5f;
  bool runtimeRefresh = false;
  float refreshTime = 0;
  float timeSlicedPathFindingMs = 1;
  int maxAsyncOperationCount = 2;

  // State: built before the first frame. The queue is declared after the grid
  // so that searches, which read the grid, end before it goes.
  float refreshTimer = 0;
  std::unique_ptr<AreaGrid2D> grid;
  std::unique_ptr<Utils::RoutineQueue> routineQueue;

  AreaGrid2D* Grid() const { return grid.get(); }
  bool IsComputed() const { return true; }
  float TimeSlicedPathFinding() const { return timeSlicedPathFindingMs * 0.001f; }

  // False when there is no grid yet.
  bool FindPath(Engine::Vec2 start, Engine::Vec2 end, std::vector<Engine::Vec2>& path) const;
  // Without a grid nothing happens and the callback is never called.
  void FindPathAsync(Engine::Vec2 start, Engine::Vec2 end, AreaGrid2D::PathCallback callback);

  // Marks every point from the 2D physics world: blocked when a solid
  // collider of `layerMask` overlaps its box; trigger volumes do not block.
  void ComputeReachability();

  void Start() override;
  void Update() override;
};

}  // namespace Korvane::Path
