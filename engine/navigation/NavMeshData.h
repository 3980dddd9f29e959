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
  Vec3 size{0};        // as authored, before the transform: refused when negative or not finite
  std::string source;  // the object that gave the box, for errors
};

// Why a build gave no mesh. A refusal happens before anything is allocated.
enum class NavMeshBuildStatus { Built, NothingWalkable, Refused, Failed };

class NavMeshData {
 public:
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Null with `error` and `status` set when nothing walkable was given, a
  // source or setting is past the limits below, or Detour or Recast failed.
  static std::unique_ptr<NavMeshData> Build(const std::vector<NavMeshBuildBox>& boxes,
                                            const NavMeshBuildSettings& settings,
                                            std::string& error, NavMeshBuildStatus& status);
  static std::unique_ptr<NavMeshData> Build(const std::vector<NavMeshBuildBox>& boxes,
                                            const NavMeshBuildSettings& settings,
                                            std::string& error);

  // Limits of one build; the longest shipped level spans some 92 x 16 m, 16
  // tiles of 64 cells. Farther than this from the origin a float no longer
  // tells apart the centimetre cells Recast can be set to.
  static constexpr float kMaxWorldExtent = 10000.0f;
  // The mesh addresses its tiles with 14 bits and every tile of the grid
  // takes up to four layers of it: 4096 * 4 = 1 << 14.
  static constexpr int kMaxTiles = 4096;
  // Layers are kept uncompressed, some 3 bytes a cell each: this many cells
  // stays within a few hundred MB even with four layers everywhere.
  static constexpr long long kMaxCells = 1LL << 24;

  // Tests only: when above 0, the n-th Detour allocation made while the tile
  // cache, the mesh and the query are set up fails, as it would out of memory.
  static inline int failSetUpAllocation = 0;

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
