// A built navigation mesh: the Detour tiles, the tile cache that re-carves
// them around box obstacles, and a query object. Engine-internal; the
// components and the navigation system own and use it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;

namespace Engine {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float maxSlope = 45.0f;  // degrees
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  int tileSize = 32;  // cells along a tile side
  int maxObstacles = 128;
};

// A walkable (or, with area 1, blocking) box given by its eight world corners.
struct NavMeshBuildBox {
  std::array<Vec3, 8> corners{};
  int area = 0;
};

class NavMeshData {
 public:
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Null with `error` set when nothing walkable was given or Recast failed.
  static std::unique_ptr<NavMeshData> Build(const std::vector<NavMeshBuildBox>& boxes,
                                            const NavMeshBuildSettings& settings,
                                            std::string& error);

  dtNavMesh* navMesh() const { return navMesh_; }
  dtNavMeshQuery* query() const { return query_; }
  dtTileCache* tileCache() const { return tileCache_; }
  const NavMeshBuildSettings& settings() const { return settings_; }
  // Corner of the tile grid and the side of a tile, in world units.
  Vec3 origin() const { return origin_; }
  float tileWorldSize() const { return settings_.tileSize * settings_.cellSize; }
  // Tiles one obstacle can cut at most (the tile cache's limit).
  static constexpr int kMaxTilesPerObstacle = 8;
  int TileCount() const;
  int PolyCount() const;

  // Box obstacle turned about y (radians, the engine's yaw); 0 when the
  // tile cache refused it (full). Carving happens in UpdateObstacles.
  std::uint32_t AddBoxObstacle(Vec3 center, Vec3 halfExtents, float yawRadians);
  void RemoveObstacle(std::uint32_t ref);
  // Rebuilds tiles touched by pending obstacle changes, at most `maxTiles`;
  // true when the mesh is up to date.
  bool UpdateObstacles(int maxTiles);
  bool HasPendingObstacleWork() const { return pendingRequests_ > 0 || !upToDate_; }
  // Increases whenever tiles were rebuilt; cached poly lookups compare it.
  std::uint64_t revision() const { return revision_; }

 private:
  struct Support;
  NavMeshData();

  NavMeshBuildSettings settings_;
  Vec3 origin_{0};
  dtNavMesh* navMesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtTileCache* tileCache_ = nullptr;
  std::unique_ptr<Support> support_;
  int pendingRequests_ = 0;
  bool upToDate_ = true;
  std::uint64_t revision_ = 1;
};

}  // namespace Engine
