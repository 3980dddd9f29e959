#include "Z_External/KorvaneFramework/map/AreaGrid2D.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/utils/Math.h"

namespace Korvane::Path {

using Engine::Vec2;
using Engine::Vec2Int;

namespace {

const char* const kTag = "AreaGrid2D";

std::string Text(Vec2Int v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

// The open list in list order, as a tournament tree over the order in which
// entries joined it, so the pick walks a logarithmic path instead of the whole
// list. The pick rule is not a plain minimum: starting from the first entry,
// a later entry replaces the pick when its f is not greater and its h is
// strictly smaller, and every comparison is against the pick so far. Here
// that is a chain of "first later entry that beats the pick" queries; each
// tree node keeps the smallest f and the smallest h below it, so subtrees in
// which no entry can beat the pick are skipped. Removing an entry keeps the
// others in their order, as erasing from the list would.
class OpenList {
 public:
  bool Empty() const { return count_ == 0; }

  // Appends `id` and returns its slot, which stays the same until it leaves.
  std::size_t Push(int id, int f, int h) {
    if (next_ == leaves_) Grow();
    const std::size_t slot = next_++;
    ids_[slot] = id;
    ++count_;
    Set(slot, {f, h});
    return slot;
  }

  // The entry's f went down (its h never changes while it is open).
  void Lower(std::size_t slot, int f, int h) { Set(slot, {f, h}); }

  // Removes and returns the entry the list scan would pick.
  int Pop() {
    // Empty slots hold kNone, so this finds the first entry still open.
    std::size_t pick = FindFrom(0, {kNone - 1, kNone - 1});
    for (;;) {
      const Mins& p = tree_[leaves_ + pick];
      const std::size_t next = FindFrom(pick + 1, {p.f, p.h - 1});
      if (next == kMissing) break;
      pick = next;
    }
    const int id = ids_[pick];
    ids_[pick] = -1;
    --count_;
    Set(pick, {kNone, kNone});
    return id;
  }

 private:
  struct Mins {
    int f, h;
  };
  static constexpr int kNone = std::numeric_limits<int>::max();
  static constexpr std::size_t kMissing = std::numeric_limits<std::size_t>::max();

  static bool Fits(const Mins& m, const Mins& limit) { return m.f <= limit.f && m.h <= limit.h; }

  // Doubles the slots; small searches never pay for a tree the grid's size.
  void Grow() {
    const std::size_t leaves = leaves_ ? leaves_ * 2 : 64;
    std::vector<Mins> tree(2 * leaves, Mins{kNone, kNone});
    for (std::size_t i = 0; i < next_; ++i) tree[leaves + i] = tree_[leaves_ + i];
    for (std::size_t n = leaves - 1; n >= 1; --n)
      tree[n] = {std::min(tree[2 * n].f, tree[2 * n + 1].f),
                 std::min(tree[2 * n].h, tree[2 * n + 1].h)};
    tree_ = std::move(tree);
    ids_.resize(leaves, -1);
    leaves_ = leaves;
  }

  void Set(std::size_t slot, Mins value) {
    std::size_t n = leaves_ + slot;
    tree_[n] = value;
    for (n /= 2; n >= 1; n /= 2) {
      const Mins m{std::min(tree_[2 * n].f, tree_[2 * n + 1].f),
                   std::min(tree_[2 * n].h, tree_[2 * n + 1].h)};
      if (m.f == tree_[n].f && m.h == tree_[n].h) break;  // nothing above changes
      tree_[n] = m;
    }
  }

  // The first slot at or after `from` holding an open entry within `limit`.
  // Climbs from the leaf and only descends into right-hand subtrees whose
  // minima could fit, so a nearby answer costs little.
  std::size_t FindFrom(std::size_t from, Mins limit) const {
    if (from >= next_) return kMissing;
    std::size_t n = leaves_ + from;
    if (Fits(tree_[n], limit)) return from;
    for (; n > 1; n /= 2) {
      if (n % 2 == 0 && Fits(tree_[n + 1], limit)) {
        const std::size_t found = Descend(n + 1, limit);
        if (found != kMissing) return found;
      }
    }
    return kMissing;
  }

  // The leftmost fitting leaf below node `n`. Both minima fitting does not
  // mean one entry fits both, hence the search may back out of a subtree.
  std::size_t Descend(std::size_t n, Mins limit) const {
    if (!Fits(tree_[n], limit)) return kMissing;
    if (n >= leaves_) return n - leaves_;
    const std::size_t left = Descend(2 * n, limit);
    return left != kMissing ? left : Descend(2 * n + 1, limit);
  }

  std::size_t leaves_ = 0;
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  std::vector<Mins> tree_;
  std::vector<int> ids_;
};

}  // namespace

// One search's records: one per cell plus the separate start record, which
// the search treats as a node of its own (it is not the start cell's record).
// Closed membership is a flag on the records; open membership is the record's
// slot in the open list.
class AreaGrid2D::Search {
 public:
  enum class EState { eRunning, eFound, eNotFound };

  Search(const AreaGrid2D& owner, Vec2Int start, Vec2Int end)
      : grid_(owner),
        start_(start),
        end_(end),
        startRecord_(owner.ArraySize()),
        nodes_(static_cast<std::size_t>(owner.ArraySize()) + 1),
        openSlot_(nodes_.size(), kClosedOrNew),
        inClosed_(nodes_.size(), 0) {
    for (int y = 0; y < owner.gridSize.y; ++y)
      for (int x = 0; x < owner.gridSize.x; ++x)
        nodes_[static_cast<std::size_t>(x + y * owner.gridSize.x)].index = {x, y};
    nodes_[static_cast<std::size_t>(startRecord_)].index = start;
    openSlot_[static_cast<std::size_t>(startRecord_)] = open_.Push(startRecord_, 0, 0);
  }

  bool OpenEmpty() const { return open_.Empty(); }

  EState ExpandOne() {
    if (open_.Empty()) return EState::eNotFound;
    const int current = open_.Pop();
    openSlot_[static_cast<std::size_t>(current)] = kClosedOrNew;
    inClosed_[static_cast<std::size_t>(current)] = 1;
    const PathNode& cur = Node(current);
    if (cur.index == end_) return EState::eFound;

    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const Vec2Int cell{cur.index.x + dx, cur.index.y + dy};
        if (!grid_.IsInBounds(cell)) continue;
        const int n = grid_.GetGridPointIndex(cell);
        const std::size_t un = static_cast<std::size_t>(n);
        if (!grid_.grid[un].reachable || inClosed_[un]) continue;
        PathNode& neighbour = nodes_[un];
        const int g = cur.gCost + GetDistance(cur.index, cell);
        const bool opened = openSlot_[un] != kClosedOrNew;
        if (g < neighbour.gCost || !opened) {
          neighbour.gCost = g;
          neighbour.hCost = GetDistance(cell, end_);
          neighbour.parent = &cur;
          if (opened)
            open_.Lower(openSlot_[un], neighbour.fCost(), neighbour.hCost);
          else
            openSlot_[un] = open_.Push(n, neighbour.fCost(), neighbour.hCost);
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
  static constexpr std::size_t kClosedOrNew = std::numeric_limits<std::size_t>::max();

  const PathNode& Node(int id) const { return nodes_[static_cast<std::size_t>(id)]; }

  const AreaGrid2D& grid_;
  Vec2Int start_, end_;
  int startRecord_;
  std::vector<PathNode> nodes_;
  std::vector<std::size_t> openSlot_;
  std::vector<std::uint8_t> inClosed_;
  OpenList open_;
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
