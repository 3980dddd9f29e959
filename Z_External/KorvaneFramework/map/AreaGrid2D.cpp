#include "Z_External/KorvaneFramework/map/AreaGrid2D.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/utils/Math.h"

namespace Korvane::Path {

using Engine::Vec2;
using Engine::Vec2Int;

namespace {

const char* const kTag = "AreaGrid2D";

std::string Text(Vec2Int v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

}  // namespace

// One search's records: one per cell plus the separate start record, which
// the search treats as a node of its own (it is not the start cell's record).
// Open and closed membership are flags on the records; the pick still walks
// the open list in order, as the tie-breaking depends on that order.
class AreaGrid2D::Search {
 public:
  enum class EState { eRunning, eFound, eNotFound };

  Search(const AreaGrid2D& owner, Vec2Int start, Vec2Int end)
      : grid_(owner),
        start_(start),
        end_(end),
        startRecord_(owner.ArraySize()),
        nodes_(static_cast<std::size_t>(owner.ArraySize()) + 1),
        inOpen_(nodes_.size(), 0),
        inClosed_(nodes_.size(), 0) {
    for (int y = 0; y < owner.gridSize.y; ++y)
      for (int x = 0; x < owner.gridSize.x; ++x)
        nodes_[static_cast<std::size_t>(x + y * owner.gridSize.x)].index = {x, y};
    nodes_[static_cast<std::size_t>(startRecord_)].index = start;
    open_.push_back(startRecord_);
    inOpen_[static_cast<std::size_t>(startRecord_)] = 1;
  }

  bool OpenEmpty() const { return open_.empty(); }

  EState ExpandOne() {
    if (open_.empty()) return EState::eNotFound;
    std::size_t pick = 0;
    for (std::size_t i = 1; i < open_.size(); ++i) {
      const PathNode& candidate = Node(open_[i]);
      const PathNode& picked = Node(open_[pick]);
      if (candidate.fCost() <= picked.fCost() && candidate.hCost < picked.hCost) pick = i;
    }
    const int current = open_[pick];
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(pick));
    inOpen_[static_cast<std::size_t>(current)] = 0;
    inClosed_[static_cast<std::size_t>(current)] = 1;
    const PathNode& cur = Node(current);
    if (cur.index == end_) return EState::eFound;

    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const Vec2Int cell{cur.index.x + dx, cur.index.y + dy};
        if (!grid_.IsInBounds(cell)) continue;
        const int n = grid_.GetGridPointIndex(cell);
        if (!grid_.grid[static_cast<std::size_t>(n)].reachable ||
            inClosed_[static_cast<std::size_t>(n)])
          continue;
        PathNode& neighbour = nodes_[static_cast<std::size_t>(n)];
        const int g = cur.gCost + GetDistance(cur.index, cell);
        const bool opened = inOpen_[static_cast<std::size_t>(n)] != 0;
        if (g < neighbour.gCost || !opened) {
          neighbour.gCost = g;
          neighbour.hCost = GetDistance(cell, end_);
          neighbour.parent = &cur;
          if (!opened) {
            open_.push_back(n);
            inOpen_[static_cast<std::size_t>(n)] = 1;
          }
        }
      }
    }
    return EState::eRunning;
  }

  std::vector<Vec2> BuildPath() const {
    std::vector<Vec2> reversed;
    const PathNode* node = &Node(grid_.GetGridPointIndex(end_));
    reversed.push_back(grid_.GetGridPoint(node->index).position);
    while (node->index != start_ && node->parent) {
      node = node->parent;
      reversed.push_back(grid_.GetGridPoint(node->index).position);
    }
    return {reversed.rbegin(), reversed.rend()};
  }

 private:
  const PathNode& Node(int id) const { return nodes_[static_cast<std::size_t>(id)]; }

  const AreaGrid2D& grid_;
  Vec2Int start_, end_;
  int startRecord_;
  std::vector<PathNode> nodes_;
  std::vector<std::uint8_t> inOpen_, inClosed_;
  std::vector<int> open_;
};

AreaGrid2D::AreaGrid2D(Vec2Int size, Vec2 gridCenter, float precision)
    : gridSize(std::max(size.x, 0), std::max(size.y, 0)) {
  grid.resize(static_cast<std::size_t>(gridSize.x) * static_cast<std::size_t>(gridSize.y));
  Initialise(gridCenter, precision);
}

void AreaGrid2D::Initialise(Vec2 center, float precision) {
  const Vec2 s = GetStartPoint(center, precision);
  const Vec2 e = GetEndPoint(center, precision);
  const Vec2 half{precision / 2.0f, precision / 2.0f};
  min = s - half;
  max = e + half;
  for (int x = 0; x < gridSize.x; ++x)
    for (int y = 0; y < gridSize.y; ++y) {
      GridPoint2D& p = grid[static_cast<std::size_t>(x + y * gridSize.x)];
      p.position = s + Vec2{static_cast<float>(x) * precision, static_cast<float>(y) * precision};
      p.reachable = true;
    }
}

void AreaGrid2D::Refresh(Vec2 center, float precision) { Initialise(center, precision); }

Vec2 AreaGrid2D::GetStartPoint(Vec2 center, float precision) const {
  return center -
         Vec2{precision * static_cast<float>(gridSize.x) / 2.0f,
              precision * static_cast<float>(gridSize.y) / 2.0f} +
         Vec2{precision / 2.0f, precision / 2.0f};
}

Vec2 AreaGrid2D::GetEndPoint(Vec2 center, float precision) const {
  return center +
         Vec2{precision * static_cast<float>(gridSize.x) / 2.0f,
              precision * static_cast<float>(gridSize.y) / 2.0f} -
         Vec2{precision / 2.0f, precision / 2.0f};
}

int AreaGrid2D::GetGridPointIndex(Vec2Int id) const {
  if (!IsInBounds(id)) return -1;
  return id.x + id.y * gridSize.x;
}

bool AreaGrid2D::IsInBounds(Vec2Int id) const {
  return id.x >= 0 && id.x < gridSize.x && id.y >= 0 && id.y < gridSize.y;
}

bool AreaGrid2D::IsInBounds(Vec2 pos) const {
  return pos.x >= min.x && pos.x <= max.x && pos.y >= min.y && pos.y <= max.y;
}

void AreaGrid2D::SetPointReachable(Vec2Int id, bool reachable) {
  if (!IsInBounds(id)) {
    Log::LogMsg(Log::eError, kTag,
                "Point " + Text(id) + " is outside the grid of size " + Text(gridSize));
    return;
  }
  grid[static_cast<std::size_t>(GetGridPointIndex(id))].reachable = reachable;
}

void AreaGrid2D::SetPointReachable(int index, bool reachable) {
  if (index < 0 || index >= ArraySize()) {
    Log::LogMsg(Log::eError, kTag,
                "Point " + std::to_string(index) + " is outside the grid of " +
                    std::to_string(ArraySize()) + " points");
    return;
  }
  grid[static_cast<std::size_t>(index)].reachable = reachable;
}

const GridPoint2D& AreaGrid2D::GetGridPoint(int id) const {
  static const GridPoint2D kNone{Math::NullVector2, false};
  if (id < 0 || id >= ArraySize()) {
    Log::LogMsg(Log::eError, kTag,
                "Point " + std::to_string(id) + " is outside the grid of " +
                    std::to_string(ArraySize()) + " points");
    return kNone;
  }
  return grid[static_cast<std::size_t>(id)];
}

const GridPoint2D& AreaGrid2D::GetGridPoint(Vec2Int id) const {
  return GetGridPoint(IsInBounds(id) ? GetGridPointIndex(id) : -1);
}

Vec2Int AreaGrid2D::GetIndexFromPosition(Vec2 pos) const {
  // A grid without cells has no index to map onto (and a zero-sized area).
  if (!IsInBounds(pos) || grid.empty()) return {-1, -1};
  const Vec2 r = GetRelativePosition(pos);
  const Vec2 size = WorldSize();
  const float fx = size.x > 0 ? r.x / size.x * static_cast<float>(gridSize.x - 1) : 0.0f;
  const float fy = size.y > 0 ? r.y / size.y * static_cast<float>(gridSize.y - 1) : 0.0f;
  // nearbyint rounds halves to even under the default rounding mode.
  return {static_cast<int>(std::nearbyint(fx)), static_cast<int>(std::nearbyint(fy))};
}

Vec2 AreaGrid2D::GetNodePosition(Vec2 pos) const {
  if (!IsInBounds(pos)) return Math::NullVector2;
  const Vec2Int id = GetIndexFromPosition(pos);
  if (!IsInBounds(id)) return Math::NullVector2;
  return grid[static_cast<std::size_t>(GetGridPointIndex(id))].position;
}

int AreaGrid2D::GetDistance(Vec2Int a, Vec2Int b) {
  const int dx = std::abs(a.x - b.x);
  const int dy = std::abs(a.y - b.y);
  if (dy < dx) return 14 * dy + 10 * (dx - dy);
  return 14 * dx + 10 * (dy - dx);
}

bool AreaGrid2D::ConstructPath(Vec2Int start, Vec2Int end, std::vector<Vec2>& path) const {
  if (!IsInBounds(start) || !IsInBounds(end)) return false;
  path.clear();
  Search search(*this, start, end);
  for (;;) {
    switch (search.ExpandOne()) {
      case Search::EState::eFound: path = search.BuildPath(); return true;
      case Search::EState::eNotFound: return false;
      case Search::EState::eRunning: break;
    }
  }
}

Engine::Routine AreaGrid2D::ConstructPath(Vec2Int start, Vec2Int end, PathCallback callback,
                                          float timeSlice) const {
  using Clock = std::chrono::steady_clock;
  std::vector<Vec2> path;
  if (!IsInBounds(start) || !IsInBounds(end)) {
    if (callback) callback(path);
    co_return;
  }
  Search search(*this, start, end);
  // The budget is wall-clock time: the engine's real-time clock is simulated
  // when headless and would never run out within a step.
  const auto slice = std::chrono::duration<double>(std::max(timeSlice, 0.0f));
  auto began = Clock::now();
  for (;;) {
    const Search::EState state = search.ExpandOne();
    if (state == Search::EState::eFound) {
      path = search.BuildPath();
      break;
    }
    if (state == Search::EState::eNotFound || search.OpenEmpty()) break;
    if (Clock::now() - began >= slice) {
      co_yield nullptr;
      began = Clock::now();
    }
  }
  if (callback) callback(path);
}

}  // namespace Korvane::Path
