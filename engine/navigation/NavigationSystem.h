// The navigation service: the active navigation mesh, the one crowd every
// enabled agent walks in, and the box obstacles carved into the mesh. Each
// frame after Update it carves moved obstacles, steps the crowd and writes
// the agents' poses to their transforms. Engine-internal; game code uses the
// components and NavMesh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/System.h"
#include "engine/navigation/NavMeshData.h"

class dtCrowd;

namespace Engine {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;

class NavigationSystem final : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  // The system of the current runtime; null when none runs.
  static NavigationSystem* Get();

  // Replaces the active mesh; agents and obstacles move over to the new one.
  void SetNavMesh(std::unique_ptr<NavMeshData> data, const NavMeshSurface* owner);
  // Drops the mesh if `owner` built the active one.
  void ClearNavMesh(const NavMeshSurface* owner);
  NavMeshData* navMesh() const { return data_.get(); }
  dtCrowd* crowd() const { return crowd_; }

  void AddAgent(NavMeshAgent* agent);
  void RemoveAgent(NavMeshAgent* agent);
  void AddObstacle(NavMeshObstacle* obstacle);
  void RemoveObstacle(NavMeshObstacle* obstacle);
  std::size_t AgentCount() const { return agents_.size(); }

  // Crowd slot for a new agent (-1 on failure); the crowd grows when full.
  int JoinCrowd(NavMeshAgent* agent, Vec3 position, const void* params);
  // Query filter index of an area mask (0 for all areas).
  int FilterFor(int areaMask);

  // Nearest polygon within the box around `position`. Fans of one crowd ask
  // for the same point in the same frame, so the last answer is kept until
  // the position or the mesh changes.
  bool FindNearest(Vec3 position, Vec3 halfExtents, int filterIndex, std::uint32_t& ref,
                   Vec3& nearest);

  // Obstacles carved into the mesh, then the crowd stepped and the agents'
  // transforms written: what AfterUpdate does.
  void Step(float deltaTime);
  void AfterUpdate(float deltaTime) override { Step(deltaTime); }
  // Seconds the last step spent inside the crowd update itself, so that
  // benchmarks can tell the crowd's own cost from what is built around it.
  double lastCrowdUpdateSeconds() const { return lastCrowdUpdateSeconds_; }

 private:
  void CreateCrowd(int capacity, float maxRadius);
  void RebuildCrowd(int capacity);
  void SyncObstacles();

  std::unique_ptr<NavMeshData> data_;
  const NavMeshSurface* owner_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  int crowdCapacity_ = 0;
  float crowdRadius_ = 0;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
  std::vector<int> filterMasks_;
  bool obstacleWarned_ = false;
  double lastCrowdUpdateSeconds_ = 0;

  struct NearestCache {
    bool valid = false;
    Vec3 position{0}, halfExtents{0}, nearest{0};
    int filter = 0;
    std::uint64_t revision = 0;
    const NavMeshData* data = nullptr;
    std::uint32_t ref = 0;
  } nearestCache_;
};

}  // namespace Engine
