// A regular grid of points over a rectangle of the 2D plane, each reachable or
// not, with a best-first (A*-style) search between cells over eight
// neighbours at octile costs 10 and 14; the search also comes as a routine
// that spreads its work over several steps.
#pragma once

#include <functional>
#include <vector>

#include "Z_External/KorvaneFramework/map/GridPoint2D.h"
#include "Z_External/KorvaneFramework/map/PathNode.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Routine.h"

namespace Korvane::Path {

class AreaGrid2D {
 public:
  using PathCallback = std::function<void(const std::vector<Engine::Vec2>&)>;

  // Cell (x, y) is at index x + y * width.
  std::vector<GridPoint2D> grid;
  Engine::Vec2 min{0};
  Engine::Vec2 max{0};
  Engine::Vec2Int gridSize{0};

  AreaGrid2D() = default;
  // Negative sizes count as 0.
  AreaGrid2D(Engine::Vec2Int size, Engine::Vec2 gridCenter, float precision);

  Engine::Vec2 Min() const { return min; }
  Engine::Vec2 Max() const { return max; }
  Engine::Vec2 WorldSize() const { return max - min; }
  Engine::Vec2Int GridSize() const { return gridSize; }
  int ArraySize() const { return static_cast<int>(grid.size()); }

  // −1 for an id outside the grid.
  int GetGridPointIndex(Engine::Vec2Int id) const;
  bool IsInBounds(Engine::Vec2Int id) const;
  // Both ends included.
  bool IsInBounds(Engine::Vec2 pos) const;

  // Out-of-range ids are logged and ignored.
  void SetPointReachable(Engine::Vec2Int id, bool reachable);
  void SetPointReachable(int index, bool reachable);
  // Out of range: logged, and an unreachable point at NullVector2.
  const GridPoint2D& GetGridPoint(int id) const;
  const GridPoint2D& GetGridPoint(Engine::Vec2Int id) const;

  Engine::Vec2 GetRelativePosition(Engine::Vec2 pos) const { return pos - min; }
  // The position mapped proportionally onto the index range and rounded (halves
  // to even); (−1, −1) outside the area.
  Engine::Vec2Int GetIndexFromPosition(Engine::Vec2 pos) const;
  // The centre of the cell GetIndexFromPosition gives, or NullVector2.
  Engine::Vec2 GetNodePosition(Engine::Vec2 pos) const;

  // Cell centres from start to end, both included. False with `path` untouched
  // when start or end is outside the grid; false with `path` empty when the
  // end cannot be reached.
  bool ConstructPath(Engine::Vec2Int start, Engine::Vec2Int end,
                     std::vector<Engine::Vec2>& path) const;
  // The same search as a routine, returned unstarted: each step expands nodes
  // until `timeSlice` seconds of real time have passed (at least one node),
  // then the callback gets the path, or an empty list, once. The grid must
  // outlive the routine; reachability changes between steps are seen.
  Engine::Routine ConstructPath(Engine::Vec2Int start, Engine::Vec2Int end, PathCallback callback,
                                float timeSlice = 0.05f) const;

  // Puts every point back in place and makes it reachable again.
  void Refresh(Engine::Vec2 center, float precision);
  Engine::Vec2 GetStartPoint(Engine::Vec2 center, float precision) const;
  Engine::Vec2 GetEndPoint(Engine::Vec2 center, float precision) const;

  // Octile distance in integer units: 10 per straight step, 14 per diagonal.
  static int GetDistance(Engine::Vec2Int a, Engine::Vec2Int b);

 private:
  class Search;

  void Initialise(Engine::Vec2 center, float precision);
};

}  // namespace Korvane::Path
