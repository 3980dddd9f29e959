// The search keeps open and closed membership as flags instead of scanning
// lists. This compares it, on many random grids, with the search written the
// long way: lists scanned for membership, records compared by identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "Z_External/KorvaneFramework/map/AreaGrid2D.h"
#include "Z_External/KorvaneFramework/map/PathNode.h"

using Engine::Vec2;
using Engine::Vec2Int;
using Korvane::Path::AreaGrid2D;
using Korvane::Path::PathNode;

namespace {

// The two kinds of failure differ: a start or end outside the grid returns before path is cleared,
// so the caller's points survive, while a search that runs out of open records returns false with
// path empty.
bool ReferencePath(const AreaGrid2D& grid, Vec2Int start, Vec2Int end, std::vector<Vec2>& path) {
  if (!grid.IsInBounds(start) || !grid.IsInBounds(end)) return false;
  path.clear();
  const Vec2Int size = grid.GridSize();
  std::vector<std::unique_ptr<PathNode>> records;
  // Record i stands for cell (i % width, i / width), which has to agree with GetGridPointIndex
  // since the lookups below go through it. On a grid 5 wide, record 7 is cell (2, 1).
  for (int i = 0; i < grid.ArraySize(); ++i) {
    records.push_back(std::make_unique<PathNode>());
    records.back()->index = {i % size.x, i / size.x};
  }
  // The start gets a record outside the per-cell ones, and membership goes by pointer. When it is
  // expanded, the offset (0, 0) finds the start cell's own record in neither list, so that one is
  // opened as well, at cost 0, if the cell is reachable.
  PathNode startRecord;
  startRecord.index = start;
  std::vector<PathNode*> open{&startRecord};
  std::vector<PathNode*> closed;
  auto contains = [](const std::vector<PathNode*>& list, const PathNode* n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  while (!open.empty()) {
    PathNode* current = open[0];
    // An entry takes over only with an f no higher and an h strictly lower, so between equals the
    // earlier one stays. The order of the open list therefore helps decide which route comes out.
    for (std::size_t i = 1; i < open.size(); ++i)
      if (open[i]->fCost() <= current->fCost() && open[i]->hCost < current->hCost)
        current = open[i];
    // Erasing keeps the order of the remaining entries. Filling the hole with the last entry
    // instead would change later picks.
    open.erase(std::find(open.begin(), open.end(), current));
    closed.push_back(current);
    if (current->index == end) {
      // If start and end are the same cell, this record has no parent set, but its index already
      // equals start, so the walk below does not run and the path is one point.
      const PathNode* n = records[static_cast<std::size_t>(grid.GetGridPointIndex(end))].get();
      path.push_back(grid.GetGridPoint(n->index).position);
      while (n->index != start) {
        n = n->parent;
        path.insert(path.begin(), grid.GetGridPoint(n->index).position);
      }
      return true;
    }
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const Vec2Int cell{current->index.x + dx, current->index.y + dy};
        if (!grid.IsInBounds(cell)) continue;
        PathNode* nb = records[static_cast<std::size_t>(grid.GetGridPointIndex(cell))].get();
        if (!grid.GetGridPoint(cell).reachable || contains(closed, nb)) continue;
        const int g = current->gCost + AreaGrid2D::GetDistance(current->index, cell);
        const bool inOpen = contains(open, nb);
        // A record that is not open is written whatever its gCost holds. One that is already open
        // is improved in place and keeps its position in the list.
        if (g < nb->gCost || !inOpen) {
          nb->gCost = g;
          nb->hCost = AreaGrid2D::GetDistance(cell, end);
          nb->parent = current;
          if (!inOpen) open.push_back(nb);
        }
      }
  }
  return false;
}

TEST(AreaGrid2DReference, SamePathsAsTheListScanningSearchOnRandomGrids) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    const int w = 2 + static_cast<int>(rng() % 18), h = 2 + static_cast<int>(rng() % 18);
    AreaGrid2D grid({w, h}, {0, 0}, 1.0f);
    const unsigned blockedPercent = rng() % 45;
    for (int i = 0; i < grid.ArraySize(); ++i)
      grid.SetPointReachable(i, rng() % 100 >= blockedPercent);
    // Both cells may be blocked and may coincide; the searches have to agree in those cases too.
    const Vec2Int start{static_cast<int>(rng() % w), static_cast<int>(rng() % h)};
    const Vec2Int end{static_cast<int>(rng() % w), static_cast<int>(rng() % h)};
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Vec2> expected, got, sliced;
    const bool expectedFound = ReferencePath(grid, start, end, expected);
    EXPECT_EQ(grid.ConstructPath(start, end, got), expectedFound);
    EXPECT_EQ(got, expected);
    Engine::Routine routine = grid.ConstructPath(
        start, end, [&](const std::vector<Vec2>& p) { sliced = p; }, 0.0f);
    while (routine.Step()) {
    }
    EXPECT_EQ(sliced, expected);
  }
}

// Larger grids keep hundreds of entries open at once, which is where the
// pick's walk over the open list in order has the most ties to get right.
TEST(AreaGrid2DReference, SamePathsOnLargerGridsAcrossDensities) {
  struct Case {
    unsigned blockedPercent;
    bool cornerToCorner;
  };
  const Case cases[] = {{0, true}, {0, false}, {15, false}, {30, true}, {30, false}, {45, false}};
  // One generator feeds all the cases in turn, so an added case or an extra draw changes the grids
  // that follow it.
  std::mt19937 rng(777);
  for (const Case& c : cases) {
    for (int round = 0; round < 6; ++round) {
      const int w = 20 + static_cast<int>(rng() % 21), h = 20 + static_cast<int>(rng() % 21);
      AreaGrid2D grid({w, h}, {0, 0}, 1.0f);
      for (int i = 0; i < grid.ArraySize(); ++i)
        grid.SetPointReachable(i, rng() % 100 >= c.blockedPercent);
      Vec2Int start{0, 0}, end{w - 1, h - 1};
      if (!c.cornerToCorner) {
        start = {static_cast<int>(rng() % w), static_cast<int>(rng() % h)};
        end = {static_cast<int>(rng() % w), static_cast<int>(rng() % h)};
      }
      SCOPED_TRACE("blocked " + std::to_string(c.blockedPercent) + "%, round " +
                   std::to_string(round) + ", " + std::to_string(w) + " x " + std::to_string(h));
      std::vector<Vec2> expected, got;
      const bool expectedFound = ReferencePath(grid, start, end, expected);
      EXPECT_EQ(grid.ConstructPath(start, end, got), expectedFound);
      EXPECT_EQ(got, expected);
    }
  }
}

}  // namespace
