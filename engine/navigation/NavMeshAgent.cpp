#include "engine/navigation/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "poly refs are kept as 32-bit values");

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

const float* F(const Vec3& v) { return &v.x; }
Vec3 V(const float* f) { return Vec3(f[0], f[1], f[2]); }

std::string Describe(Vec3 p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

bool Pending(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// How far from its position an agent may be snapped onto the mesh, and how
// far from a destination the mesh may lie.
static Vec3 PlacementExtents(const NavMeshAgent& a) {
  const float side = std::max(1.0f, 2 * a.radius);
  return Vec3(side, std::max(1.0f, a.height), side);
}
static Vec3 DestinationExtents(const NavMeshAgent& a) {
  const float side = std::max(2.0f, 4 * a.radius);
  return Vec3(side, std::max(2.0f, 2 * a.height), side);
}

static dtCrowdAgentParams MakeParams(const NavMeshAgent& a, float maxSpeed, int filterIndex) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = std::max(maxSpeed, 0.0f);
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType =
        static_cast<unsigned char>(std::clamp(static_cast<int>(a.obstacleAvoidanceType) - 1, 0, 3));
    p.separationWeight = 2;
  }
  p.queryFilterType = static_cast<unsigned char>(filterIndex);
  return p;
}

// ------------------------------------------------------------ public API

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!isActiveAndEnabled()) {
    if (warnedInactive_) return false;
    warnedInactive_ = true;
    Debug::LogWarning("SetDestination on '" + objectName() +
                          "' ignored: its NavMeshAgent is not active and enabled",
                      sceneObject());
    return false;
  }
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->crowd() || crowdIndex_ < 0) {
    // Taken up when the agent gets onto a mesh.
    destination_ = target;
    destinationRef_ = 0;
    hasDestination_ = true;
    arrived_ = false;
    return false;
  }
  std::uint32_t ref = 0;
  Vec3 point(0);
  if (!sys->FindNearest(target, DestinationExtents(*this), filterIndex_, ref, point)) {
    if (!warnedUnreachable_)
      Debug::LogWarning("NavMeshAgent on '" + objectName() + "' cannot reach " + Describe(target) +
                            ": no NavMesh near the destination",
                        sceneObject());
    warnedUnreachable_ = true;
    return false;
  }
  warnedUnreachable_ = false;
  ApplyDestination(ref, point);
  return true;
}

bool NavMeshAgent::Warp(Vec3 position) {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!isActiveAndEnabled() || !sys || !sys->crowd()) {
    transform()->SetPosition(position);
    return false;
  }
  if (crowdIndex_ < 0) {
    transform()->SetPosition(position);
    writtenVersion_ = transform()->version();
    return Place(position, true);
  }
  std::uint32_t ref = 0;
  Vec3 point(0);
  if (!sys->FindNearest(position, PlacementExtents(*this), filterIndex_, ref, point)) {
    if (!warnedOffMesh_)
      Debug::LogWarning("NavMeshAgent on '" + objectName() + "' cannot be warped to " +
                            Describe(position) + ": no NavMesh near it",
                        sceneObject());
    warnedOffMesh_ = true;
    return false;
  }
  Teleport(ref, point);
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  deferredDestination_ = false;
  arrived_ = false;
  brakeSpeed_ = 0;
  if (NavigationSystem* sys = NavigationSystem::Get(); sys && sys->crowd() && crowdIndex_ >= 0)
    sys->crowd()->resetMoveTarget(crowdIndex_);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  ApplyParameters();
}

void NavMeshAgent::SetVelocity(Vec3 v) {
  velocity_ = v;
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->crowd() || crowdIndex_ < 0) return;
  dtCrowdAgent* ag = sys->crowd()->getEditableAgent(crowdIndex_);
  dtVcopy(ag->vel, F(v));
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0;
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->crowd() || crowdIndex_ < 0) return kInfinity;
  const dtCrowdAgent* ag = sys->crowd()->getAgent(crowdIndex_);
  if (arrived_) return glm::distance(nextPosition_, destination_);
  if (Pending(ag->targetState) && !deferredDestination_)
    return glm::distance(nextPosition_, destination_);
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID || deferredDestination_)
    return RemainingAlongCorners();
  return kInfinity;
}

bool NavMeshAgent::hasPath() const {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!hasDestination_ || !sys || !sys->crowd() || crowdIndex_ < 0) return false;
  const dtCrowdAgent* ag = sys->crowd()->getAgent(crowdIndex_);
  return arrived_ || ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPending() const {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!hasDestination_ || !sys || !sys->crowd() || crowdIndex_ < 0) return false;
  return Pending(sys->crowd()->getAgent(crowdIndex_)->targetState);
}

bool NavMeshAgent::isOnNavMesh() const {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->crowd() || crowdIndex_ < 0) return false;
  return sys->crowd()->getAgent(crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

void NavMeshAgent::OnEnable() {
  warnedInactive_ = false;
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys) return;
  sys->AddAgent(this);
  Join();
}

void NavMeshAgent::OnDisable() {
  Leave();
  if (NavigationSystem* sys = NavigationSystem::Get()) sys->RemoveAgent(this);
  // A re-enabled agent starts afresh where it stands.
  hasDestination_ = false;
  deferredDestination_ = false;
  arrived_ = false;
  brakeSpeed_ = 0;
  velocity_ = Vec3(0);
}

void NavMeshAgent::OnDestroy() {
  Leave();
  if (NavigationSystem* sys = NavigationSystem::Get()) sys->RemoveAgent(this);
}

// ------------------------------------------------------------ crowd side

void NavMeshAgent::Join() {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->crowd() || crowdIndex_ >= 0) return;
  Place(transform()->position(), true);
}

void NavMeshAgent::Leave() {
  NavigationSystem* sys = NavigationSystem::Get();
  if (sys && sys->crowd() && crowdIndex_ >= 0) sys->crowd()->removeAgent(crowdIndex_);
  crowdIndex_ = -1;
}

bool NavMeshAgent::Place(Vec3 position, bool warnIfOff) {
  NavigationSystem* sys = NavigationSystem::Get();
  placedOn_ = sys->navMesh();
  placeTriedVersion_ = transform()->version();
  filterIndex_ = sys->FilterFor(areaMask);
  applied_.filter = areaMask;
  std::uint32_t ref = 0;
  Vec3 point(0);
  if (!sys->FindNearest(position, PlacementExtents(*this), filterIndex_, ref, point)) {
    if (warnIfOff && !warnedOffMesh_)
      Debug::LogWarning("NavMeshAgent on '" + objectName() + "' is not on a NavMesh: none near " +
                            Describe(position),
                        sceneObject());
    warnedOffMesh_ = true;
    return false;
  }
  warnedOffMesh_ = false;
  const float maxSpeed = stopped_ ? 0.0f : speed;
  const dtCrowdAgentParams params = MakeParams(*this, maxSpeed, filterIndex_);
  const int index = sys->JoinCrowd(this, point, &params);
  if (index < 0) {
    Debug::LogWarning("NavMeshAgent on '" + objectName() + "' could not join the crowd",
                      sceneObject());
    return false;
  }
  crowdIndex_ = index;
  applied_ = {params.radius,
              params.height,
              params.maxAcceleration,
              params.maxSpeed,
              static_cast<int>(obstacleAvoidanceType),
              areaMask};
  nextPosition_ = point;
  velocity_ = Vec3(0);
  arrived_ = false;
  brakeSpeed_ = 0;
  if (updatePosition) transform()->SetPosition(point);
  writtenVersion_ = transform()->version();
  if (hasDestination_) {
    hasDestination_ = false;  // a request, not a path yet
    std::uint32_t destRef = 0;
    Vec3 destPoint(0);
    if (sys->FindNearest(destination_, DestinationExtents(*this), filterIndex_, destRef,
                         destPoint)) {
      ApplyDestination(destRef, destPoint);
    } else if (!warnedUnreachable_) {
      Debug::LogWarning("NavMeshAgent on '" + objectName() + "' cannot reach " +
                            Describe(destination_) + ": no NavMesh near the destination",
                        sceneObject());
      warnedUnreachable_ = true;
    }
  }
  return true;
}

void NavMeshAgent::ApplyDestination(std::uint32_t ref, Vec3 point) {
  NavigationSystem* sys = NavigationSystem::Get();
  dtCrowd* crowd = sys->crowd();
  dtCrowdAgent* ag = crowd->getEditableAgent(crowdIndex_);
  const bool near =
      hasDestination_ && !arrived_ && glm::distance(point, destination_) <= kAdjustDistance;
  destination_ = point;
  destinationRef_ = ref;
  hasDestination_ = true;
  arrived_ = false;
  if (near) {
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
      const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
      if (ag->corridor.moveTargetPosition(F(point), sys->navMesh()->query(), filter)) {
        const float* end = ag->corridor.getTarget();
        // The end slides along walls; if it could not get there, plan for real.
        if (dtVdist2DSqr(end, F(point)) < 0.05f * 0.05f) {
          dtVcopy(ag->targetPos, end);
          ag->targetRef = ag->corridor.getLastPoly();
          deferredDestination_ = false;
          return;
        }
      }
    } else if (Pending(ag->targetState)) {
      // Restarting the request would starve an agent re-targeted every frame.
      if (ref == ag->targetRef)
        dtVcopy(ag->targetPos, F(point));
      else
        deferredDestination_ = true;
      return;
    }
  }
  deferredDestination_ = false;
  crowd->requestMoveTarget(crowdIndex_, ref, F(point));
}

void NavMeshAgent::ApplyParameters() {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->crowd() || crowdIndex_ < 0) return;
  if (applied_.filter != areaMask) filterIndex_ = sys->FilterFor(areaMask);
  float maxSpeed = stopped_ ? 0.0f : speed;
  if (brakeSpeed_ > 0) maxSpeed = std::min(maxSpeed, brakeSpeed_);
  if (applied_.radius == radius && applied_.height == height &&
      applied_.acceleration == acceleration && applied_.maxSpeed == maxSpeed &&
      applied_.avoidance == static_cast<int>(obstacleAvoidanceType) && applied_.filter == areaMask)
    return;
  const dtCrowdAgentParams params = MakeParams(*this, maxSpeed, filterIndex_);
  sys->crowd()->updateAgentParameters(crowdIndex_, &params);
  applied_ = {radius,  height, acceleration, maxSpeed, static_cast<int>(obstacleAvoidanceType),
              areaMask};
}

void NavMeshAgent::Teleport(std::uint32_t ref, Vec3 point) {
  NavigationSystem* sys = NavigationSystem::Get();
  dtCrowdAgent* ag = sys->crowd()->getEditableAgent(crowdIndex_);
  ag->corridor.reset(ref, F(point));
  ag->boundary.reset();
  dtVcopy(ag->npos, F(point));
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->topologyOptTime = 0;
  ag->nneis = 0;
  ag->ncorners = 0;
  nextPosition_ = point;
  velocity_ = Vec3(0);
  warnedOffMesh_ = false;
  if (updatePosition) transform()->SetPosition(point);
  writtenVersion_ = transform()->version();
  if (hasDestination_) {
    arrived_ = false;
    deferredDestination_ = false;
    std::uint32_t destRef = 0;
    Vec3 destPoint(0);
    if (sys->FindNearest(destination_, DestinationExtents(*this), filterIndex_, destRef,
                         destPoint)) {
      destinationRef_ = destRef;
      destination_ = destPoint;
      sys->crowd()->requestMoveTarget(crowdIndex_, destRef, F(destPoint));
    } else {
      sys->crowd()->resetMoveTarget(crowdIndex_);
    }
  } else {
    sys->crowd()->resetMoveTarget(crowdIndex_);
  }
}

float NavMeshAgent::RemainingAlongCorners() const {
  const dtCrowdAgent* ag = NavigationSystem::Get()->crowd()->getAgent(crowdIndex_);
  Vec3 previous = nextPosition_;
  float total = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 corner = V(&ag->cornerVerts[i * 3]);
    total += glm::distance(previous, corner);
    previous = corner;
  }
  const bool reachesEnd =
      ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!reachesEnd) total += glm::distance(previous, V(ag->corridor.getTarget()));
  return total;
}

bool NavMeshAgent::Recover() {
  // A carved obstacle covered the agent beyond the crowd's own search: put it
  // on the nearest ground left, so it never stands inside the obstacle.
  NavigationSystem* sys = NavigationSystem::Get();
  const dtCrowdAgent* ag = sys->crowd()->getAgent(crowdIndex_);
  std::uint32_t ref = 0;
  Vec3 point(0);
  if (sys->FindNearest(V(ag->npos), PlacementExtents(*this) * 3.0f, filterIndex_, ref, point)) {
    Teleport(ref, point);
    return true;
  }
  if (!warnedOffMesh_)
    Debug::LogWarning(
        "NavMeshAgent on '" + objectName() + "' lost the NavMesh at " + Describe(V(ag->npos)),
        sceneObject());
  warnedOffMesh_ = true;
  return false;
}

void NavMeshAgent::RepairPath() {
  // Re-carving a tile renews every polygon in it, which voids each path
  // through it. Left to the crowd, every such agent queues for a full replan,
  // and with arms re-carved each frame next to where all fans head, the
  // queue never drains. Most paths only need their voided part walked again.
  NavigationSystem* sys = NavigationSystem::Get();
  dtCrowd* crowd = sys->crowd();
  dtCrowdAgent* ag = crowd->getEditableAgent(crowdIndex_);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID &&
      ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE &&
      ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
    return;
  dtNavMeshQuery* query = sys->navMesh()->query();
  const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
  dtPathCorridor& corridor = ag->corridor;
  const bool targetValid = query->isValidPolyRef(ag->targetRef, filter);
  if (targetValid && corridor.isValid(corridor.getPathCount(), query, filter) &&
      ag->targetState == DT_CROWDAGENT_TARGET_VALID)
    return;
  dtPolyRef start = corridor.getFirstPoly();
  Vec3 startPos = V(ag->npos);
  if (!query->isValidPolyRef(start, filter)) {
    std::uint32_t ref = 0;
    if (!sys->FindNearest(startPos, V(crowd->getQueryHalfExtents()), ag->params.queryFilterType,
                          ref, startPos))
      return;  // the crowd finds it lost and Recover takes over
    start = ref;
  }
  Vec3 goal = V(ag->targetPos);
  std::uint32_t goalRef = ag->targetRef;
  if (!targetValid &&
      !sys->FindNearest(goal, DestinationExtents(*this), ag->params.queryFilterType, goalRef, goal))
    return;
  corridor.trimInvalidPath(start, F(startPos), query, filter);
  dtVcopy(ag->npos, F(startPos));
  ag->boundary.reset();
  if (!corridor.moveTargetPosition(F(goal), query, filter) ||
      dtVdist2DSqr(corridor.getTarget(), F(goal)) >= 0.05f * 0.05f) {
    // Blocked on the way: plan it properly.
    crowd->requestMoveTarget(crowdIndex_, goalRef, F(goal));
    return;
  }
  dtVcopy(ag->targetPos, corridor.getTarget());
  ag->targetRef = corridor.getLastPoly();
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetReplan = false;
  ag->targetPathqRef = DT_PATHQ_INVALID;
  if (!deferredDestination_) {
    destination_ = V(ag->targetPos);
    destinationRef_ = ag->targetRef;
  }
}

void NavMeshAgent::BeforeCrowdStep() {
  NavigationSystem* sys = NavigationSystem::Get();
  Transform* t = transform();
  if (crowdIndex_ < 0) {
    // Off the mesh: try again once it was moved or the mesh changed.
    if (placedOn_ != sys->navMesh() || t->version() != placeTriedVersion_)
      Place(t->position(), true);
    return;
  }
  dtCrowd* crowd = sys->crowd();
  if (updatePosition && t->version() != writtenVersion_) {
    // Something else moved the transform: the agent follows it.
    const Vec3 position = t->position();
    writtenVersion_ = t->version();
    if (glm::distance(position, nextPosition_) > 1e-4f) {
      std::uint32_t ref = 0;
      Vec3 point(0);
      if (sys->FindNearest(position, PlacementExtents(*this), filterIndex_, ref, point)) {
        Teleport(ref, point);
      } else {
        Leave();
        Place(position, true);
        return;
      }
    }
  }
  ApplyParameters();
  const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
    Recover();
    return;
  }
  if (seenRevision_ != sys->navMesh()->revision()) {
    seenRevision_ = sys->navMesh()->revision();
    if (hasDestination_ && !arrived_) RepairPath();
  }
  if (deferredDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    arrived_ = false;
    ApplyDestination(destinationRef_, destination_);
  }
}

void NavMeshAgent::AfterCrowdStep(float dt) {
  if (crowdIndex_ < 0) return;
  NavigationSystem* sys = NavigationSystem::Get();
  dtCrowd* crowd = sys->crowd();
  const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) Recover();
  nextPosition_ = V(ag->npos);
  velocity_ = V(ag->vel);

  if (hasDestination_ && !arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      !deferredDestination_) {
    const float stopAt = std::max(stoppingDistance, kArrivalTolerance);
    const float remaining = RemainingAlongCorners();
    if (remaining <= stopAt) {
      arrived_ = true;
      brakeSpeed_ = 0;
      crowd->resetMoveTarget(crowdIndex_);
      if (autoBraking) {
        dtVset(crowd->getEditableAgent(crowdIndex_)->vel, 0, 0, 0);
        velocity_ = Vec3(0);
      }
      ApplyParameters();
    } else if (autoBraking) {
      // Slow down so the agent comes to rest at the stopping point.
      const float brake = std::sqrt(2 * std::max(acceleration, 0.1f) * (remaining - stopAt));
      const float limit = brake < speed ? std::max(brake, 0.25f) : 0.0f;
      if (std::abs(limit - brakeSpeed_) > 0.05f || (limit == 0) != (brakeSpeed_ == 0)) {
        brakeSpeed_ = limit;
        ApplyParameters();
      }
    }
  } else if (arrived_ && hasDestination_ &&
             glm::distance(nextPosition_, destination_) >
                 std::max(stoppingDistance, kArrivalTolerance) + 0.5f) {
    // Pushed away from where it stopped: walk back.
    std::uint32_t ref = 0;
    Vec3 point(0);
    if (sys->FindNearest(destination_, DestinationExtents(*this), filterIndex_, ref, point)) {
      arrived_ = false;
      destinationRef_ = ref;
      crowd->requestMoveTarget(crowdIndex_, ref, F(point));
    }
  }

  Transform* t = transform();
  // Each write re-marks the whole character below the agent: write only what moved.
  if (updatePosition &&
      glm::dot(t->position() - nextPosition_, t->position() - nextPosition_) > 1e-12f)
    t->SetPosition(nextPosition_);
  const Vec3 flat(velocity_.x, 0, velocity_.z);
  if (updateRotation && glm::dot(flat, flat) > 0.01f) {
    const Quat rotation = t->rotation();
    const Quat turned =
        Mathf::RotateTowards(rotation, Mathf::LookRotation(flat), angularSpeed * dt);
    if (turned != rotation) t->SetRotation(turned);
  }
  writtenVersion_ = t->version();
}

ENGINE_REGISTER_TYPE(NavMeshAgent, "NavMeshAgent") {
  RegisterEnumNames<ObstacleAvoidanceType>({{"NoObstacleAvoidance", 0},
                                            {"LowQualityObstacleAvoidance", 1},
                                            {"MedQualityObstacleAvoidance", 2},
                                            {"GoodQualityObstacleAvoidance", 3},
                                            {"HighQualityObstacleAvoidance", 4}});
  t.Field("speed", &NavMeshAgent::speed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("areaMask", &NavMeshAgent::areaMask)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation);
}

}  // namespace Engine
