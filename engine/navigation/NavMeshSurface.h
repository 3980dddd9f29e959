// Builds the navigation mesh from every enabled NavMeshSource of all loaded
// scenes, with the agent size and resolution below. The latest built mesh is
// the one agents walk on; it goes when the surface that built it does.
#pragma once

#include "engine/core/Component.h"

namespace Engine {

class NavMeshSurface : public Component {
 public:
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float maxSlope = 45.0f;  // degrees
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  int tileSize = 32;  // cells per tile side; small tiles re-carve quickly
  int maxObstacles = 128;
  bool buildOnStart = true;

  // True when a mesh was built; logs its build time, tiles and polygons.
  // Sources past NavMeshData's limits (or not finite, or negative) are an
  // error naming the scene and the source, and end a headless run (exit 1).
  bool BuildNavMesh();

  void Start() override;
  void OnDestroy() override;
};

}  // namespace Engine
