/*
 * Gathers the enabled sources into boxes, builds a mesh from them and hands it to the navigation
 * system, which then owns it. The system is told which surface built the mesh, so destroying a
 * surface takes down only its own. A failed build returns before the handover, so a mesh already
 * in use stays in place.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

bool NavMeshSurface::BuildNavMesh() {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys) return false;
  const auto start = std::chrono::steady_clock::now();
  std::vector<NavMeshBuildBox> boxes;
  for (NavMeshSource* source : FindObjectsOfType<NavMeshSource>())
    if (source->IsEnabled()) {
      boxes.push_back(source->WorldBox());
      // WorldBox leaves the name empty; it is filled in here so that a build error can say which
      // object gave the box.
      boxes.back().source = source->sceneObject()->name;
    }
  NavMeshBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentClimb = agentClimb;
  s.maxSlope = maxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.tileSize = tileSize;
  s.maxObstacles = maxObstacles;
  std::string error;
  NavMeshBuildStatus status = NavMeshBuildStatus::Built;
  std::unique_ptr<NavMeshData> data = NavMeshData::Build(boxes, s, error, status);
  // Having no ground is only a warning and lets a headless run go on; the other failures below are
  // errors and end it.
  if (!data && status == NavMeshBuildStatus::NothingWalkable) {
    Debug::LogWarning("NavMesh not built: " + error, sceneObject());
    return false;
  }
  if (!data) {
    // The level cannot be played without its mesh: a headless run ends
    // with a failure rather than waiting out the level's timeout.
    const Scene scene = sceneObject()->scene();
    const std::string where = scene.path().empty() ? scene.name() : scene.path();
    Debug::LogError("NavMesh not built in scene '" + where + "', NavMeshSurface on '" +
                        sceneObject()->name + "': " + error,
                    sceneObject());
    if (Application::isHeadless()) Application::Quit(1);
    return false;
  }
  // Counted before the handover, because data is null once it has been moved from.
  const int tiles = data->TileCount();
  const int polys = data->PolyCount();
  sys->SetNavMesh(std::move(data), this);
  // The time is taken after SetNavMesh, so it also covers creating the crowd, the first obstacle
  // carving and the agents joining.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  char line[128];
  std::snprintf(line, sizeof line, "NavMesh built in %.1f ms (%d tiles, %d polys)", ms, tiles,
                polys);
  Debug::Log(line, sceneObject());
  return true;
}

void NavMeshSurface::Start() {
  if (buildOnStart) BuildNavMesh();
}

void NavMeshSurface::OnDestroy() {
  // Looked up again rather than kept from the build, since the system may already be gone when the
  // surface is destroyed.
  if (NavigationSystem* sys = NavigationSystem::Get()) sys->ClearNavMesh(this);
}

// Builds before other components start, so their first requests find a mesh.
ENGINE_REGISTER_TYPE(NavMeshSurface, "NavMeshSurface") {
  t.Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("agentHeight", &NavMeshSurface::agentHeight)
      .Field("agentClimb", &NavMeshSurface::agentClimb)
      .Field("maxSlope", &NavMeshSurface::maxSlope)
      .Field("cellSize", &NavMeshSurface::cellSize)
      .Field("cellHeight", &NavMeshSurface::cellHeight)
      .Field("tileSize", &NavMeshSurface::tileSize)
      .Field("maxObstacles", &NavMeshSurface::maxObstacles)
      .Field("buildOnStart", &NavMeshSurface::buildOnStart)
      .Order(-900);
}

}  // namespace Engine
