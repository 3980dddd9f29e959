/*
 * Keeps a grid of references to the tile objects that are children of this transform, stored as
 * tiles[x][y]. The "[x,y]" at the end of each child's name is what the grid is rebuilt from:
 * RetrieveTiles reads it back, so code that places or moves a tile must also rename it. A resize
 * empties the grid, refills it from the names and discards what no longer fits. ReplaceTiles then
 * sets the local positions to match the cells.
 */
#include "Z_External/KorvaneFramework/map/BaseTilemap.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/map/BaseTile.h"
#include "Z_External/KorvaneFramework/utils/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Map {

using Engine::Vec2;
using Engine::Vec2Int;
using Engine::Vec3;

namespace {

const char* const kTag = "BaseTilemap";

std::string SizeText(Vec2Int v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// An integer as a name may write it: surrounding blanks and a sign allowed.
bool ParseInt(std::string_view s, int& out) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  // from_chars accepts a minus but no plus, so one plus is dropped first: "+3" reads as 3, while
  // "++3" is refused.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up, so "3a" fails, as does a number too large for int.
  return ec == std::errc() && end == s.data() + s.size();
}

// Truncates toward zero, keeping values the int range cannot hold at its ends.
int TruncateToInt(float v) {
  if (std::isnan(v)) return 0;
  // Casting a float outside the int range is undefined behaviour, hence the tests before the cast.
  // As a float, 2147483647 becomes 2147483648, so everything below this limit fits.
  if (v >= 2147483647.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

bool SideAllowed(int v) { return v >= 0 && v <= BaseTilemap::kMaxSide; }

}  // namespace

void BaseTilemap::OnTileChanged(int /*x*/, int /*y*/) {}
void BaseTilemap::OnBeforeChangeSize(Vec2Int /*newSize*/) {}
void BaseTilemap::OnSizeChanged() {}
void BaseTilemap::OnTilesBeforeMove(EDirection /*direction*/) {}
void BaseTilemap::OnTilesMoved(EDirection /*direction*/) {}
void BaseTilemap::Start() {}
// The first call finds no grid yet, so RetrieveTiles also derives the map size from the children.
void BaseTilemap::Awake() { RetrieveTiles(); }

Vec2 BaseTilemap::MapSize() const {
  return {tileSize.x * static_cast<float>(mapSize_.x), tileSize.y * static_cast<float>(mapSize_.y)};
}

Vec2 BaseTilemap::GetTileLocalPosition(int x, int y) const {
  return GetTileLocalPosition(x, y, tilePlacement);
}

Vec2 BaseTilemap::GetTileLocalPosition(int x, int y, ETilePlacement placement) const {
  // With tiles of 2 by 2, tile (3, 1) has its corner at (6, 2) and its centre at (7, 3).
  Vec2 p{tileSize.x * static_cast<float>(x), tileSize.y * static_cast<float>(y)};
  if (placement == eCentered) p += tileSize * 0.5f;
  return p;
}

Vec3 BaseTilemap::GetLocalPosition3D(int x, int y) const {
  return GetLocalPosition3D(x, y, tilePlacement);
}

Vec3 BaseTilemap::GetLocalPosition3D(int x, int y, ETilePlacement placement) const {
  const Vec2 p = GetTileLocalPosition(x, y, placement);
  // The map lies in the local XZ plane, so the map's y becomes z.
  return {p.x, 0, p.y};
}

Vec3 BaseTilemap::GetWorldPosition(int x, int y) const {
  return GetWorldPosition(x, y, tilePlacement);
}

Vec3 BaseTilemap::GetWorldPosition(int x, int y, ETilePlacement placement) const {
  const Vec3 local = GetLocalPosition3D(x, y, placement);
  const Vec3 up = transform()->up();
  const float along = glm::dot(up, up);
  // Removes the part of the offset that lies along up, leaving it in the plane at right angles to
  // up. Dividing by the squared length makes this hold for an up that is not of unit length, and a
  // zero up leaves the offset alone. With up (0, 0.6, 0.8), an offset of (0, 0, 5) becomes (0,
  // -2.4, 1.8).
  const Vec3 flat = along > 0 ? local - up * (glm::dot(local, up) / along) : local;
  return flat + transform()->position();
}

Vec3 BaseTilemap::GetLocalCenter() const {
  const Vec2 size = MapSize();
  return {size.x * 0.5f, 0, size.y * 0.5f};
}

Vec3 BaseTilemap::GetWorldCenter() const { return transform()->TransformPoint(GetLocalCenter()); }

Vec2Int BaseTilemap::FromWorldToTile(Vec3 worldPos) const {
  const Vec3 local = transform()->InverseTransformPoint(worldPos);
  return {TruncateToInt(local.x), TruncateToInt(local.z)};
}

Vec2Int BaseTilemap::DirectionToVector(EDirection direction) {
  switch (direction) {
    case eUp: return {0, 1};
    case eDown: return {0, -1};
    case eRight: return {1, 0};
    case eLeft: return {-1, 0};
    // No direction gives a zero step, so MoveAllTiles then leaves each tile in its cell.
    case eNone:
    default: return {0, 0};
  }
}

bool BaseTilemap::IsInBounds(int x, int y) const {
  // `tiles` is public: the cell must exist even if someone reshaped it.
  return x >= 0 && x < mapSize_.x && y >= 0 && y < mapSize_.y &&
         static_cast<std::size_t>(x) < tiles.size() &&
         static_cast<std::size_t>(y) < tiles[static_cast<std::size_t>(x)].size();
}

void BaseTilemap::LogCoordinateError(int x, int y) const {
  Log::LogMsg(Log::eError, kTag,
              "Coordinate are not managed [" + std::to_string(x) + "," + std::to_string(y) +
                  "] (size:" + SizeText(GetMapSize()) + ")",
              sceneObject());
}

void BaseTilemap::LogNameError(const Engine::SceneObject* tile) const {
  Log::LogMsg(Log::eError, kTag, "Tile :" + tile->name + " not the right format", tile);
}

Engine::SceneObject* BaseTilemap::GetTileObject(int x, int y) const {
  if (!IsInBounds(x, y)) {
    LogCoordinateError(x, y);
    return nullptr;
  }
  // Null here means an empty cell, but callers also get null for a coordinate outside the map;
  // only the latter is logged.
  return tiles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].Get();
}

bool BaseTilemap::IsTileEmpty(int x, int y) const {
  if (!IsInBounds(x, y)) {
    LogCoordinateError(x, y);
    // Outside the map counts as not empty, so a caller looking for a free cell does not pick it.
    return false;
  }
  return tiles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].Get() == nullptr;
}

void BaseTilemap::SetTile(BaseTile* tile, int x, int y) {
  if (!IsInBounds(x, y)) {
    LogCoordinateError(x, y);
    return;
  }
  if (!tile) {
    Log::LogMsg(Log::eError, kTag,
                "No tile to set at [" + std::to_string(x) + "," + std::to_string(y) + "]",
                sceneObject());
    return;
  }
  const Vec2 p = GetTileLocalPosition(x, y);
  Engine::SceneObject* created = tile->SceneObjectConstructor(transform(), Vec3(p.x, 0, p.y));
  // The old tile goes only once the new one exists.
  DestroyTile(x, y);
  tiles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = created;
  // Replaces any name given during construction, because RetrieveTiles needs the coordinates in it
  // to find the cell again.
  created->name = tile->name + "[" + std::to_string(x) + "," + std::to_string(y) + "]";
  OnTileChanged(x, y);
}

void BaseTilemap::FillWithTile(BaseTile* tile) {
  // Goes through SetTile, so OnTileChanged runs for each cell set, and a null tile logs one error
  // per cell.
  for (int x = 0; x < mapSize_.x; ++x)
    for (int y = 0; y < mapSize_.y; ++y) SetTile(tile, x, y);
}

void BaseTilemap::FillEmptyWith(BaseTile* tile) {
  for (int x = 0; x < mapSize_.x; ++x)
    for (int y = 0; y < mapSize_.y; ++y)
      if (IsInBounds(x, y) &&
          !tiles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].Get())
        SetTile(tile, x, y);
}

void BaseTilemap::MoveAllTiles(EDirection direction) {
  OnTilesBeforeMove(direction);
  const Vec2Int d = DirectionToVector(direction);
  // The moved tiles go into a second grid, because moving in place would overwrite neighbours not
  // yet handled. On a map 3 wide moved right, column 0 goes to 1, column 1 goes to 2, column 2 is
  // discarded and column 0 ends up empty.
  std::vector<std::vector<Engine::Ref<Engine::SceneObject>>> moved(
      static_cast<std::size_t>(mapSize_.x),
      std::vector<Engine::Ref<Engine::SceneObject>>(static_cast<std::size_t>(mapSize_.y)));
  for (int x = 0; x < mapSize_.x; ++x) {
    for (int y = 0; y < mapSize_.y; ++y) {
      if (!IsInBounds(x, y)) continue;
      Engine::Ref<Engine::SceneObject>& cell =
          tiles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
      const Vec2Int to{x + d.x, y + d.y};
      if (IsInBounds(to.x, to.y)) {
        moved[static_cast<std::size_t>(to.x)][static_cast<std::size_t>(to.y)] = cell;
        // Without the new name, the next RetrieveTiles on a fresh grid would put the tile back in
        // its old cell.
        if (Engine::SceneObject* tile = cell.Get()) ChangeTilePositionName(tile, to.x, to.y);
      } else if (Engine::SceneObject* tile = cell.Get()) {
        Discard(tile);  // pushed off the map
      }
    }
  }
  tiles = std::move(moved);
  ReplaceTiles();
  OnTilesMoved(direction);
}

void BaseTilemap::SetMapSize(Vec2Int newSize) {
  // Only the lower limit is applied here; a side above kMaxSide is refused later by ChangeMapSize,
  // which keeps the old size.
  ChangeSize({std::max(newSize.x, 1), std::max(newSize.y, 1)});
}

void BaseTilemap::ChangeSize(Vec2Int newSize) {
  // Both hooks run even when the new size is refused, so an override of OnSizeChanged should read
  // the size from the map.
  OnBeforeChangeSize(newSize);
  ChangeMapSize(newSize.x, newSize.y);
  OnSizeChanged();
}

// Drops the references without destroying the objects, which remain children for RetrieveTiles to
// sort in again. Sides must not be negative, since the casts to size_t would turn them into huge
// counts.
void BaseTilemap::ResetGrid(int width, int height) {
  mapSize_ = {width, height};
  tiles.assign(static_cast<std::size_t>(width),
               std::vector<Engine::Ref<Engine::SceneObject>>(static_cast<std::size_t>(height)));
  hasGrid_ = true;
}

void BaseTilemap::ChangeMapSize(int x, int y) {
  if (!SideAllowed(x) || !SideAllowed(y)) {
    Log::LogMsg(Log::eError, kTag,
                "Unable to give the map the size " + SizeText({x, y}) + "; it keeps " +
                    SizeText(GetMapSize()),
                sceneObject());
    return;
  }
  // The order matters: the empty grid sets the new bounds, the names fill it, then positions
  // follow. Shrinking from 5 by 5 to 3 by 3 keeps "[2,1]" and discards "[4,1]".
  ResetGrid(x, y);
  RetrieveTiles();
  ReplaceTiles();
}

void BaseTilemap::Discard(Engine::SceneObject* tile) {
  // Noted before the destroy call, so RetrieveTiles skips the object if it is still listed among
  // the children.
  if (!IsDiscarded(tile)) discarded_.emplace_back(tile);
  Engine::Destroy(tile);
}

bool BaseTilemap::IsDiscarded(const Engine::SceneObject* tile) {
  for (const auto& r : discarded_)
    if (r.Get() == tile) return true;
  return false;
}

// Callers must have checked the bounds; an empty cell is fine.
void BaseTilemap::DestroyTile(int x, int y) {
  Engine::Ref<Engine::SceneObject>& cell =
      tiles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
  if (Engine::SceneObject* tile = cell.Get()) Discard(tile);
  cell = nullptr;
}

void BaseTilemap::ReplaceTiles() {
  for (int x = 0; x < mapSize_.x; ++x)
    for (int y = 0; y < mapSize_.y; ++y)
      if (Engine::SceneObject* tile =
              IsInBounds(x, y)
                  ? tiles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].Get()
                  : nullptr)
        tile->transform()->SetLocalPosition(GetLocalPosition3D(x, y));
}

bool BaseTilemap::IsReferencingNull() const {
  if (!hasGrid_) return true;
  for (const auto& column : tiles)
    for (const auto& cell : column)
      if (cell.Get()) return false;
  return true;
}

bool BaseTilemap::TryParseTilePosition(const std::string& name, Vec2Int& position) {
  // The last of each mark is used, so the tile's own name may contain brackets: "Wall[old][2,3]"
  // gives (2, 3).
  const std::size_t i = name.rfind('['), j = name.rfind(','), k = name.rfind(']');
  if (i == std::string::npos || j == std::string::npos || k == std::string::npos) return false;
  // A name such as "A,[1]2" has all three but not in an order that frames two numbers.
  if (!(i < j && j < k)) return false;
  int x = 0, y = 0;
  // In "Wall[2,3]" the marks are at 4, 6 and 8, so each number is one character long, at 5 and 7.
  // The output is written only when both parse.
  if (!ParseInt(std::string_view(name).substr(i + 1, j - i - 1), x) ||
      !ParseInt(std::string_view(name).substr(j + 1, k - j - 1), y))
    return false;
  position = {x, y};
  return true;
}

Vec2Int BaseTilemap::ParseTilePositionByName(const Engine::SceneObject* tile) const {
  Vec2Int p;
  if (!TryParseTilePosition(tile->name, p)) {
    LogNameError(tile);
    // RetrieveTiles treats this value like any other coordinate.
    return Math::NullVector2Int;
  }
  return p;
}

void BaseTilemap::ChangeTilePositionName(Engine::SceneObject* tile, int x, int y) const {
  const std::size_t open = tile->name.rfind('[');
  if (open == std::string::npos) {
    LogNameError(tile);
    return;
  }
  tile->name = tile->name.substr(0, open) + "[" + std::to_string(x) + "," + std::to_string(y) + "]";
}

void BaseTilemap::RetrieveTiles() {
  // Forgets objects that are gone, which keeps the list from growing with every discard.
  std::erase_if(discarded_, [](const Engine::Ref<Engine::SceneObject>& r) { return !r.Get(); });
  // Gathered first, so the walk over the child list has ended before any child is destroyed.
  std::vector<std::pair<Engine::SceneObject*, Vec2Int>> children;
  for (Engine::Transform* child : transform()->children()) {
    Engine::SceneObject* o = child->sceneObject();
    if (o && o->IsAlive() && !IsDiscarded(o)) children.emplace_back(o, ParseTilePositionByName(o));
  }

  if (!hasGrid_) {
    int maxX = 0, maxY = 0;
    for (const auto& [o, p] : children) {
      // Coordinates start at 0, so kMaxSide itself is already one too far. A tile skipped here
      // does not enlarge the map and is discarded below as out of bounds.
      if (p.x >= BaseTilemap::kMaxSide || p.y >= BaseTilemap::kMaxSide) {
        Log::LogMsg(Log::eError, kTag,
                    "Tile :" + o->name + " lies beyond the largest map (" +
                        std::to_string(kMaxSide) + " cells a side)",
                    o);
        continue;
      }
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
    // The largest coordinates set the size: "[0,0]" and "[3,1]" give 4 by 2, and no children give
    // 1 by 1.
    ResetGrid(maxX + 1, maxY + 1);
  }

  for (const auto& [o, p] : children) {
    if (!IsInBounds(p.x, p.y)) {
      Discard(o);
      continue;
    }
    // The first tile to claim a cell keeps it. A different child with the same coordinates is
    // discarded, while one already in its cell is left alone, so repeated calls do no harm.
    Engine::Ref<Engine::SceneObject>& cell =
        tiles[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)];
    if (!cell.Get())
      cell = o;
    else if (cell.Get() != o)
      Discard(o);
  }
}

void BaseTilemap::OnValidate() {
  // The lower limit stops a zero or negative size from stacking tiles on one spot or mirroring the
  // map.
  tileSize.x = std::max(tileSize.x, 0.05f);
  tileSize.y = std::max(tileSize.y, 0.05f);
  RetrieveTiles();
  ReplaceTiles();
}

ENGINE_REGISTER_TYPE(BaseTilemap, "BaseTilemap") {
  Engine::RegisterEnumNames<BaseTilemap::ETilePlacement>(
      {{"eCentered", 0}, {"eLeftDownCorner", 1}});
  t.Field("tileSize", &BaseTilemap::tileSize).Field("tilePlacement", &BaseTilemap::tilePlacement);
}

}  // namespace Korvane::Map
