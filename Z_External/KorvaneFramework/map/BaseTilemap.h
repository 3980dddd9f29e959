// A rectangular grid of tile objects kept as the map's children in its local
// x-z plane. Each tile carries its cell in its name (Grass[3,0]), so a map
// saved as a plain hierarchy rebuilds its grid from its children alone.
// Subclasses react to changes through the On... hooks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace Engine {
class SceneObject;
}

namespace Korvane::Map {

class BaseTile;

class BaseTilemap : public Engine::Component {
 public:
  enum ETilePlacement { eCentered = 0, eLeftDownCorner = 1 };
  enum EDirection { eUp = 0, eDown = 1, eRight = 2, eLeft = 3, eNone = 4 };

  // The longest side a map may have: a tile name such as A[99999,99999] must
  // not make the map allocate gigabytes. Such a tile lies outside the map.
  static constexpr int kMaxSide = 1024;

  Engine::Vec2 tileSize{1, 1};
  ETilePlacement tilePlacement = eCentered;
  // Indexed [x][y]; an empty cell holds none. Empty until retrieved.
  std::vector<std::vector<Engine::Ref<Engine::SceneObject>>> tiles;

  virtual void OnTileChanged(int x, int y);
  virtual void OnBeforeChangeSize(Engine::Vec2Int newSize);
  virtual void OnSizeChanged();
  virtual void OnTilesBeforeMove(EDirection direction);
  virtual void OnTilesMoved(EDirection direction);
  void Start() override;
  void Awake() override;

  Engine::Vec2Int GetMapSize() const { return mapSize_; }
  Engine::Vec2Int GetMapArraySize() const { return mapSize_ - Engine::Vec2Int(1, 1); }
  Engine::Vec2 MapSize() const;
  Engine::Vec2 GetTileLocalPosition(int x, int y) const;
  Engine::Vec2 GetTileLocalPosition(int x, int y, ETilePlacement placement) const;
  Engine::Vec3 GetLocalPosition3D(int x, int y) const;
  Engine::Vec3 GetLocalPosition3D(int x, int y, ETilePlacement placement) const;
  Engine::Vec3 GetWorldPosition(int x, int y) const;
  Engine::Vec3 GetWorldPosition(int x, int y, ETilePlacement placement) const;
  Engine::Vec3 GetLocalCenter() const;
  Engine::Vec3 GetWorldCenter() const;
  Engine::Vec2Int FromWorldToTile(Engine::Vec3 worldPos) const;
  static Engine::Vec2Int DirectionToVector(EDirection direction);
  bool IsInBounds(int x, int y) const;

  Engine::SceneObject* GetTileObject(int x, int y) const;
  bool IsTileEmpty(int x, int y) const;
  void SetTile(BaseTile* tile, int x, int y);
  void FillWithTile(BaseTile* tile);
  void FillEmptyWith(BaseTile* tile);
  void MoveAllTiles(EDirection direction);
  void SetMapSize(Engine::Vec2Int newSize);
  void ChangeSize(Engine::Vec2Int newSize);

  // Rebuilds the grid from the children's names: see the class comment.
  void RetrieveTiles();
  // The cell a tile's name gives, or NullVector2Int (logged) for a name that
  // does not end in [x,y] with integer x and y.
  Engine::Vec2Int ParseTilePositionByName(const Engine::SceneObject* tile) const;
  // The same reading of a bare name, without logging; false when unreadable.
  static bool TryParseTilePosition(const std::string& name, Engine::Vec2Int& position);
  // What the editor does after a settings change: keeps each tileSize axis at
  // 0.05 or more, then rebuilds and replaces the tiles.
  void OnValidate();

 private:
  void ChangeMapSize(int x, int y);
  void DestroyTile(int x, int y);
  void ReplaceTiles();
  bool IsReferencingNull() const;
  void ChangeTilePositionName(Engine::SceneObject* tile, int x, int y) const;
  void ResetGrid(int width, int height);
  void LogCoordinateError(int x, int y) const;
  void LogNameError(const Engine::SceneObject* tile) const;
  // Destroys at the end of the frame and remembers it until then.
  void Discard(Engine::SceneObject* tile);
  bool IsDiscarded(const Engine::SceneObject* tile);

  Engine::Vec2Int mapSize_{0, 0};
  bool hasGrid_ = false;
  // Tiles this map has destroyed that live on until the end of the frame: a
  // rebuild in the same frame must not take them back (a replaced tile would
  // otherwise win its cell from its successor).
  std::vector<Engine::Ref<Engine::SceneObject>> discarded_;
};

}  // namespace Korvane::Map
