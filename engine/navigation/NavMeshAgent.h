// A character that finds its way on the navigation mesh: it joins the crowd
// when enabled, walks to its destination around other agents and carved
// obstacles, and the navigation system moves its transform every frame.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {

enum class ObstacleAvoidanceType {
  NoObstacleAvoidance = 0,
  LowQualityObstacleAvoidance = 1,
  MedQualityObstacleAvoidance = 2,
  GoodQualityObstacleAvoidance = 3,
  HighQualityObstacleAvoidance = 4,
};

class NavMeshAgent : public Component {
 public:
  // Settings.
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 120.0f;  // degrees per second, turning towards the velocity
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  bool autoBraking = true;
  int areaMask = -1;
  bool updatePosition = true;
  bool updateRotation = true;

  // A new destination within this distance of the current one keeps the
  // path and only moves its end; farther away it is planned anew.
  static constexpr float kAdjustDistance = 1.0f;
  // Remaining distance under which an agent with no stopping distance has arrived.
  static constexpr float kArrivalTolerance = 0.05f;

  // False when the agent is not on a mesh or no mesh lies near `target`
  // (then one warning, and the agent keeps what it was doing). Before any
  // mesh exists the destination is kept and taken up when the agent joins.
  bool SetDestination(Vec3 target);
  // The point on the mesh the agent walks to (the request when it has none yet).
  Vec3 destination() const { return destination_; }
  // Moves the agent to the mesh point nearest `position` without walking;
  // it keeps heading for its destination. False (and a warning) off the mesh.
  bool Warp(Vec3 position);
  void ResetPath();

  // Whoever knows what the player watches marks far agents: the crowd steers
  // them with its cheapest avoidance and looks less far for neighbours.
  bool lowDetail() const { return lowDetail_; }
  void SetLowDetail(bool lowDetail);

  bool isStopped() const { return stopped_; }
  void SetIsStopped(bool stopped);
  Vec3 velocity() const { return velocity_; }
  void SetVelocity(Vec3 velocity);
  Vec3 nextPosition() const { return nextPosition_; }

  // Along the path's corners; a lower bound while the path is longer than the
  // corners the crowd looks ahead at.
  float remainingDistance() const;
  bool hasPath() const;
  bool pathPending() const;
  bool isOnNavMesh() const;

  // The navigation system moves it; no per-frame messages.
  bool ReceivesMessages() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavigationSystem;

  // Called by the navigation system.
  void Join();
  void Leave();
  void BeforeCrowdStep();
  void AfterCrowdStep(float deltaTime);
  void DetachFromCrowd() { crowdIndex_ = -1; }

  bool Place(Vec3 position, bool warnIfOff);
  void ApplyDestination(std::uint32_t ref, Vec3 point);
  void ApplyParameters();
  void Teleport(std::uint32_t ref, Vec3 point);
  bool Recover();
  void RepairPath();
  float RemainingAlongCorners() const;

  int crowdIndex_ = -1;
  int registryIndex_ = -1;
  int filterIndex_ = 0;
  Vec3 destination_{0};
  std::uint32_t destinationRef_ = 0;
  bool hasDestination_ = false;
  bool deferredDestination_ = false;  // to be applied once the pending path arrives
  bool arrived_ = false;
  bool stopped_ = false;
  bool lowDetail_ = false;
  bool warnedOffMesh_ = false;
  bool warnedUnreachable_ = false;
  bool warnedInactive_ = false;
  Vec3 velocity_{0};
  Vec3 nextPosition_{0};
  std::uint64_t writtenVersion_ = 0;
  const void* placedOn_ = nullptr;  // mesh the last placement attempt was made on
  std::uint64_t placeTriedVersion_ = 0;
  std::uint64_t seenRevision_ = 0;

  // What the crowd was last given, to notice changed settings.
  struct Applied {
    float radius = -1, height = -1, acceleration = -1, maxSpeed = -1;
    int avoidance = -1, filter = -1;
    bool lowDetail = false, idle = false;
  } applied_;
  float brakeSpeed_ = 0;  // speed limit while braking towards the stopping point; 0 when none
};

}  // namespace Engine
