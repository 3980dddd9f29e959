/*
 * Checks a grid of square cells that converts between world positions, cell coordinates and flat
 * indices, and finds eight-way shortest paths through the reachable cells. Small grids are drawn
 * as text pictures, and paths are compared with exact cell centres or checked step by step where
 * several routes would do. The search exists in two forms, one that returns at once and one that
 * runs as a routine under a time budget, and both must give the same path. They differ for bad
 * coordinates: the direct form leaves the caller's list alone, while the routine still calls back
 * with an empty one.
 */
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/map/AreaGrid2D.h"
#include "Z_External/KorvaneFramework/utils/Math.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

using Engine::Vec2;
using Engine::Vec2Int;
using Korvane::Path::AreaGrid2D;

namespace {

// A w x h grid of unit cells whose lower-left corner is the origin, so cell
// (x, y) is centred on (x + 0.5, y + 0.5).
AreaGrid2D UnitGrid(int w, int h) { return AreaGrid2D({w, h}, {w / 2.0f, h / 2.0f}, 1.0f); }

// Rows given top row first, as they read: '#' blocked, anything else open.
AreaGrid2D GridFromPicture(const std::vector<std::string>& rows) {
  // Needs at least one row, and every row as long as the first, since the width is taken from
  // rows[0].
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows[0].size());
  AreaGrid2D grid = UnitGrid(w, h);
  // Cell y grows upwards while the rows read downwards, so the row is flipped: with h = 5, y = 0
  // reads rows[4], the bottom line of the picture.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      grid.SetPointReachable(Vec2Int{x, y}, rows[static_cast<std::size_t>(h - 1 - y)][x] != '#');
  return grid;
}

std::vector<Vec2> Centres(std::initializer_list<Vec2Int> cells) {
  std::vector<Vec2> out;
  // Halves are exact in floating point, so the results can be compared with ==; cell (4, 4)
  // becomes (4.5, 4.5).
  for (Vec2Int c : cells) out.push_back({c.x + 0.5f, c.y + 0.5f});
  return out;
}

// A path leads from start to end through reachable cells, one neighbour at a
// time (the start itself may be blocked).
void ExpectWalkable(const AreaGrid2D& grid, const std::vector<Vec2>& path, Vec2Int start,
                    Vec2Int end) {
  // Returns from this helper only, which protects the front and back calls below from an empty
  // list.
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(grid.GetIndexFromPosition(path.front()), start);
  EXPECT_EQ(grid.GetIndexFromPosition(path.back()), end);
  // Starts at 1, so the reachable check covers each cell entered but not the start. At most one
  // step on each axis and not the same cell means one of the eight neighbours.
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Vec2Int a = grid.GetIndexFromPosition(path[i - 1]);
    const Vec2Int b = grid.GetIndexFromPosition(path[i]);
    EXPECT_LE(std::abs(a.x - b.x), 1);
    EXPECT_LE(std::abs(a.y - b.y), 1);
    EXPECT_NE(a, b);
    EXPECT_TRUE(grid.GetGridPoint(b).reachable);
  }
}

TEST(AreaGrid2D, LaysPointsAroundTheCentre) {
  // Four by two cells of 0.5 make an area of 2 x 1, so the lower corner is (10 - 1, 20 - 0.5) =
  // (9, 19.5). The start and end points are the centres of the corner cells, a quarter unit
  // further in.
  AreaGrid2D grid({4, 2}, {10, 20}, 0.5f);
  EXPECT_EQ(grid.ArraySize(), 8);
  EXPECT_EQ(grid.Min(), Vec2(9, 19.5f));
  EXPECT_EQ(grid.Max(), Vec2(11, 20.5f));
  EXPECT_EQ(grid.WorldSize(), Vec2(2, 1));
  EXPECT_EQ(grid.GetStartPoint({10, 20}, 0.5f), Vec2(9.25f, 19.75f));
  EXPECT_EQ(grid.GetEndPoint({10, 20}, 0.5f), Vec2(10.75f, 20.25f));
  // Cell (x, y) is stored at x + y * width.
  EXPECT_EQ(grid.GetGridPointIndex({3, 1}), 7);
  EXPECT_EQ(grid.GetGridPoint(7).position, Vec2(10.75f, 20.25f));
  // The x range has to be checked by itself: 4 + 0 * 4 = 4 is a valid flat index, but it belongs
  // to cell (0, 1).
  EXPECT_EQ(grid.GetGridPointIndex({4, 0}), -1);
  EXPECT_EQ(grid.GetGridPointIndex({0, 2}), -1);
}

TEST(AreaGrid2D, OctileDistance) {
  // A diagonal step costs 14 and a straight one 10. From (0, 0) to (4, 1) that is one diagonal and
  // three straight steps, 14 + 30 = 44.
  EXPECT_EQ(AreaGrid2D::GetDistance({0, 0}, {4, 4}), 56);
  EXPECT_EQ(AreaGrid2D::GetDistance({0, 0}, {4, 1}), 44);
  EXPECT_EQ(AreaGrid2D::GetDistance({4, 1}, {0, 0}), 44);
  EXPECT_EQ(AreaGrid2D::GetDistance({2, 7}, {2, 7}), 0);
  EXPECT_EQ(AreaGrid2D::GetDistance({1, 0}, {1, 3}), 30);
}

TEST(AreaGrid2D, PositionsMapProportionallyOntoIndices) {
  AreaGrid2D grid = UnitGrid(4, 1);
  // The index is not the cell whose edges hold the position. The cases fit x / 4 * 3 rounded to
  // the nearest: 0.9 gives 0.675 and so cell 1, although it lies within cell 0, while 0.5 gives
  // 0.375 and cell 0. Both outer edges still belong to the grid.
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 1}, {2.5f, 2}, {3.5f, 3},
                                         {0.9f, 1}, {0.0f, 0}, {4.0f, 3}};
  for (auto [x, index] : cases) {
    SCOPED_TRACE(x);
    EXPECT_EQ(grid.GetIndexFromPosition({x, 0.5f}), Vec2Int(index, 0));
  }
  EXPECT_EQ(grid.GetIndexFromPosition({4.01f, 0.5f}), Vec2Int(-1, -1));
  EXPECT_EQ(grid.GetIndexFromPosition({1, -0.1f}), Vec2Int(-1, -1));
  // Snaps to the centre of the mapped cell, so x = 0.9 goes to 1.5 and not to 0.5.
  EXPECT_EQ(grid.GetNodePosition({0.9f, 0.2f}), Vec2(1.5f, 0.5f));
  EXPECT_EQ(grid.GetNodePosition({-1, 0}), Korvane::Math::NullVector2);
}

TEST(AreaGrid2D, OpenGridDiagonalIsTheFiveCentres) {
  AreaGrid2D grid = UnitGrid(5, 5);
  std::vector<Vec2> path;
  ASSERT_TRUE(grid.ConstructPath({0, 0}, {4, 4}, path));
  // Four diagonal steps are the only route of cost 56, so the exact list can be compared.
  EXPECT_EQ(path, Centres({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
}

TEST(AreaGrid2D, StartOnTheEndIsOnePoint) {
  AreaGrid2D grid = UnitGrid(5, 5);
  // Filled beforehand to show that a successful search replaces the list rather than adding to it.
  std::vector<Vec2> path{{9, 9}};
  ASSERT_TRUE(grid.ConstructPath({2, 3}, {2, 3}, path));
  EXPECT_EQ(path, Centres({{2, 3}}));
}

TEST(AreaGrid2D, UnreachableEndOrSealedWallGivesFalseAndAnEmptyPath) {
  const std::vector<std::vector<std::string>> pictures = {
      {".....", ".....", "....#", ".....", "....."},  // the end (4, 2) itself is blocked
      {"..#..", "..#..", "..#..", "..#..", "..#.."},  // a wall from edge to edge
      {".....", "...##", "...#.", "...##", "....."},  // the end boxed in
  };
  for (const auto& picture : pictures) {
    AreaGrid2D grid = GridFromPicture(picture);
    // Both cells lie inside the grid, so the search does run and its failure clears the old
    // contents.
    std::vector<Vec2> path{{9, 9}};
    EXPECT_FALSE(grid.ConstructPath({0, 2}, {4, 2}, path));
    EXPECT_TRUE(path.empty());
  }
}

TEST(AreaGrid2D, StartOrEndOutsideTheGridLeavesThePathUntouched) {
  AreaGrid2D grid = UnitGrid(3, 3);
  const std::pair<Vec2Int, Vec2Int> cases[] = {
      {{-1, -1}, {1, 1}}, {{1, 1}, {3, 0}}, {{0, 3}, {1, 1}}, {{1, 1}, {-1, 0}}};
  for (auto [start, end] : cases) {
    // Here the coordinates are refused before the list is touched, so a caller must go by the
    // return value and not by whether the path is empty.
    std::vector<Vec2> path{{9, 9}};
    EXPECT_FALSE(grid.ConstructPath(start, end, path));
    EXPECT_EQ(path, (std::vector<Vec2>{{9, 9}}));
  }
}

TEST(AreaGrid2D, PathGoesAroundBlockedCells) {
  AreaGrid2D grid = GridFromPicture({
      "......",
      ".####.",
      ".#..#.",
      ".#.##.",
      "......",
  });
  std::vector<Vec2> path;
  ASSERT_TRUE(grid.ConstructPath({0, 0}, {2, 2}, path));
  // The pocket that holds (2, 2) opens only through (2, 1), so the route has to come in from
  // below. Only its validity is checked, not the exact cells.
  ExpectWalkable(grid, path, {0, 0}, {2, 2});
}

TEST(AreaGrid2D, OnlyCellsBeingEnteredMustBeReachable) {
  // The blocked start is left; the diagonal between two blocked cells is taken.
  AreaGrid2D grid = GridFromPicture({
      "#.",
      "##",
  });
  std::vector<Vec2> path;
  ASSERT_TRUE(grid.ConstructPath({0, 0}, {1, 1}, path));
  EXPECT_EQ(path, Centres({{0, 0}, {1, 1}}));
}

TEST(AreaGrid2D, RefreshMovesThePointsAndOpensEveryCell) {
  AreaGrid2D grid = UnitGrid(3, 3);
  // Index 4 is 1 + 1 * 3, the middle cell, which lies on the new centre after the refresh.
  grid.SetPointReachable(4, false);
  // Blocked marks do not survive this, so a caller has to mark its obstacles again afterwards.
  // Three cells of size 2 span 6, hence the corners at -3 and 3.
  grid.Refresh({0, 0}, 2.0f);
  EXPECT_TRUE(grid.GetGridPoint(4).reachable);
  EXPECT_EQ(grid.GetGridPoint(4).position, Vec2(0, 0));
  EXPECT_EQ(grid.Min(), Vec2(-3, -3));
  EXPECT_EQ(grid.Max(), Vec2(3, 3));
}

TEST(AreaGrid2D, OutOfRangeAccessIsLoggedAndIgnored) {
  Engine::Runtime rt;
  AreaGrid2D grid = UnitGrid(2, 2);
  Engine::LogCapture cap;
  grid.SetPointReachable(4, false);
  // Cell (2, 0) would work out as flat index 2, which is really cell (0, 1). Without a check on
  // each axis this call would block the wrong cell, which the last loop would catch.
  grid.SetPointReachable(Vec2Int{2, 0}, false);
  // A bad read gives back an unreachable point at the null position, so a caller that ignores the
  // error still won't walk there.
  EXPECT_FALSE(grid.GetGridPoint(-1).reachable);
  EXPECT_EQ(grid.GetGridPoint(Vec2Int{0, 5}).position, Korvane::Math::NullVector2);
  // Two refused writes and two refused reads, one error each.
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(grid.GetGridPoint(i).reachable);
}

TEST(AreaGrid2D, EmptyGridHasNoIndices) {
  // A width of zero leaves no cells, so even the centre of the area maps to no index.
  AreaGrid2D grid({0, 3}, {1, 1}, 1.0f);
  EXPECT_EQ(grid.ArraySize(), 0);
  EXPECT_EQ(grid.GetIndexFromPosition({1, 1}), Vec2Int(-1, -1));
  std::vector<Vec2> path;
  EXPECT_FALSE(grid.ConstructPath({0, 0}, {0, 0}, path));
}

// Steps a routine by hand until it ends; the number of steps it took.
int RunToEnd(Engine::Routine& routine) {
  int steps = 0;
  while (routine.Step()) ++steps;
  // The call that returns false has done work too, so it is counted: a routine that ends on its
  // first Step took 1 step.
  return steps + 1;
}

TEST(AreaGrid2D, TimeSlicedSearchGivesTheSamePathOverSeveralSteps) {
  AreaGrid2D grid = GridFromPicture({
      "..........",
      "..#####...",
      "......#...",
      ".####.#.#.",
      "....#.#.#.",
      "....#...#.",
      "..........",
  });
  std::vector<Vec2> direct;
  ASSERT_TRUE(grid.ConstructPath({0, 0}, {9, 6}, direct));

  int calls = 0;
  std::vector<Vec2> sliced;
  // The callback captures locals by reference, so they have to stay alive until the routine has
  // ended.
  Engine::Routine routine = grid.ConstructPath(
      {0, 0}, {9, 6},
      [&](const std::vector<Vec2>& p) {
        ++calls;
        sliced = p;
      },
      0.0f);
  EXPECT_EQ(calls, 0);  // returned unstarted
  // With no time to spare each step expands one node.
  EXPECT_GT(RunToEnd(routine), 10);
  EXPECT_EQ(calls, 1);
  // Slicing must not change the order in which nodes are expanded, or an equally short but
  // different path could come out.
  EXPECT_EQ(sliced, direct);
}

TEST(AreaGrid2D, TimeSlicedSearchReportsFailureOnceWithAnEmptyList) {
  AreaGrid2D grid = GridFromPicture({"..#..", "..#..", "..#.."});
  struct Case {
    Vec2Int start, end;
  };
  // The three cases are an end behind the wall, an end outside the grid and a start outside it.
  // The last two never reach a search, yet must still call back once so that a waiting caller is
  // released.
  for (const Case& c : {Case{{0, 0}, {4, 0}}, Case{{0, 0}, {7, 0}}, Case{{-1, 0}, {1, 0}}}) {
    int calls = 0;
    std::vector<Vec2> got{{9, 9}};
    Engine::Routine routine = grid.ConstructPath(
        c.start, c.end,
        [&](const std::vector<Vec2>& p) {
          ++calls;
          got = p;
        },
        0.0f);
    RunToEnd(routine);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.empty());
  }
}

TEST(AreaGrid2D, TimeSlicedSearchWithAGenerousBudgetEndsInOneStep) {
  AreaGrid2D grid = UnitGrid(8, 8);
  bool called = false;
  Engine::Routine routine = grid.ConstructPath(
      {0, 0}, {7, 3}, [&](const std::vector<Vec2>&) { called = true; }, 60.0f);
  // False from the first Step means the routine ended without yielding, so the callback has
  // already run.
  EXPECT_FALSE(routine.Step());
  EXPECT_TRUE(called);
}

}  // namespace
