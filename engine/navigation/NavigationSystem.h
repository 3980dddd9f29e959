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

// What the crowd is given for one agent, already clamped by the agent.
struct CrowdAgentSettings {
  float radius = 0;
  float height = 0;
  float maxAcceleration = 0;
  float maxSpeed = 0;
  // -1 for none; 0 (cheap) to 3 (thorough) otherwise.
  int avoidanceQuality = -1;
  int filterIndex = 0;
  // Far from what the player watches: the cheapest avoidance and a shorter
  // look for neighbours, whatever the quality asked for.
  bool lowDetail = false;
  // Low detail with nowhere to go (a fan not yet woken): nothing to steer,
  // so no avoidance either; it is still a neighbour the others avoid.
  bool idle = false;
};

// Where an agent's move request stands.
enum class CrowdTargetState {
  None,
  Failed,
  Valid,
  Requesting,
  WaitingForQueue,
  WaitingForPath,
  Velocity
};

// A path is asked for but not there yet.
inline bool IsPendingTarget(CrowdTargetState target) {
  return target == CrowdTargetState::Requesting || target == CrowdTargetState::WaitingForQueue ||
         target == CrowdTargetState::WaitingForPath;
}

// One crowd member as the last step (or the last change) left it.
struct CrowdAgentState {
  // False once the crowd lost the mesh under the agent.
  bool onMesh = false;
  CrowdTargetState target = CrowdTargetState::None;
  Vec3 position{0};
  Vec3 velocity{0};
  bool pending() const { return IsPendingTarget(target); }
};

// How a destination close to the current one was taken up.
enum class CrowdTargetSlide {
  Slid,      // the path's end moved there; no new plan
  Kept,      // the pending request now ends there
  Deferred,  // a pending request to elsewhere: ask again once it arrives
  Replan,    // none of these: the caller requests a new path
};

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
  // Whether agents can join: a mesh is active and its crowd exists.
  bool hasCrowd() const { return crowd_ != nullptr; }

  void AddAgent(NavMeshAgent* agent);
  void RemoveAgent(NavMeshAgent* agent);
  void AddObstacle(NavMeshObstacle* obstacle);
  void RemoveObstacle(NavMeshObstacle* obstacle);
  std::size_t AgentCount() const { return agents_.size(); }

  // Crowd slot for a new agent (-1 on failure); the crowd grows when full.
  int JoinCrowd(Vec3 position, const CrowdAgentSettings& settings);
  void LeaveCrowd(int index);
  void SetCrowdAgentSettings(int index, const CrowdAgentSettings& settings);
  CrowdAgentState CrowdAgent(int index) const;
  void SetCrowdAgentVelocity(int index, Vec3 velocity);
  // Plans a path to the point on polygon `ref`; ResetCrowdTarget drops it.
  void RequestCrowdTarget(int index, std::uint32_t ref, Vec3 point);
  void ResetCrowdTarget(int index);
  // Tries to reach a point near the current target without planning anew.
  CrowdTargetSlide SlideCrowdTarget(int index, std::uint32_t ref, Vec3 point);
  // Puts the agent on `point` standing still, its path and neighbours forgotten.
  void WarpCrowdAgent(int index, std::uint32_t ref, Vec3 point);
  // Length from `from` along the corners the agent looks ahead at, then
  // straight to its path's end when the corners stop short of it.
  float RemainingAlongCorners(int index, Vec3 from) const;
  // Mends a path that re-carved tiles voided by walking only the voided part
  // again (a fresh plan is requested when that is blocked). True when mended
  // in place: then `target` and `targetRef` are the path's new end. A lost
  // target is looked for within `targetExtents`.
  bool RepairCrowdPath(int index, Vec3 targetExtents, Vec3& target, std::uint32_t& targetRef);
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
