/*
 * Moves a scene object over the navigation mesh through a slot in the crowd that NavigationSystem
 * runs. Place snaps the agent onto the mesh and takes the slot, and a negative crowdIndex_ means
 * it has none. Destinations are snapped to the mesh too, then slid along the present path or
 * requested anew. BeforeCrowdStep carries outside changes (transform, settings, mesh) into the
 * crowd, and AfterCrowdStep reads position and velocity back, decides arrival and braking, and
 * writes the transform. Both compare or store the transform's version in writtenVersion_, so that
 * the agent's own writes are not mistaken for someone else's.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::string Describe(Vec3 p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

// How far from its position an agent may be snapped onto the mesh, and how
// far from a destination the mesh may lie.
static Vec3 PlacementExtents(const NavMeshAgent& a) {
  // The floor keeps the search useful for thin agents: radius 0.3 gives a side of 1, radius 0.8
  // gives 1.6.
  const float side = std::max(1.0f, 2 * a.radius);
  return Vec3(side, std::max(1.0f, a.height), side);
}
static Vec3 DestinationExtents(const NavMeshAgent& a) {
  // Twice the placement extents, floor included: radius 0.3 gives 2, radius 0.8 gives 3.2.
  const float side = std::max(2.0f, 4 * a.radius);
  return Vec3(side, std::max(2.0f, 2 * a.height), side);
}

// Turns the public fields into crowd settings, raising zero or negative sizes to 0.01. maxSpeed is
// a parameter because stopping and braking lower it below the speed field.
static CrowdAgentSettings MakeSettings(const NavMeshAgent& a, float maxSpeed, int filterIndex,
                                       bool idle) {
  CrowdAgentSettings s;
  s.radius = std::max(a.radius, 0.01f);
  s.height = std::max(a.height, 0.01f);
  s.maxAcceleration = std::max(a.acceleration, 0.0f);
  s.maxSpeed = std::max(maxSpeed, 0.0f);
  // Low quality (1) becomes 0 and high (4) becomes 3. With avoidance off the struct's default
  // quality stays.
  if (a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance)
    s.avoidanceQuality = std::clamp(static_cast<int>(a.obstacleAvoidanceType) - 1, 0, 3);
  s.filterIndex = filterIndex;
  s.lowDetail = a.lowDetail();
  s.idle = s.lowDetail && idle;
  return s;
}

// ------------------------------------------------------------ public API

bool NavMeshAgent::SetDestination(Vec3 target) {
  // An inactive agent stores nothing, and warns once until OnEnable clears the flag.
  if (!isActiveAndEnabled()) {
    if (warnedInactive_) return false;
    warnedInactive_ = true;
    Debug::LogWarning("SetDestination on '" + objectName() +
                          "' ignored: its NavMeshAgent is not active and enabled",
                      sceneObject());
    return false;
  }
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->hasCrowd() || crowdIndex_ < 0) {
    // Taken up when the agent gets onto a mesh.
    destination_ = target;
    // The target is kept as given, not yet snapped, so there is no polygon for it; Place looks one
    // up when the agent joins.
    destinationRef_ = 0;
    hasDestination_ = true;
    arrived_ = false;
    return false;
  }
  std::uint32_t ref = 0;
  Vec3 point(0);
  // On failure the earlier destination and path stay in force. The flag limits the warning to one
  // per run of failures, since a success clears it.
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

// Returns true only when the agent ends up on the mesh. Without a crowd, or while disabled, just
// the transform moves; an agent already in the crowd stays where it is if no mesh lies near the
// position.
bool NavMeshAgent::Warp(Vec3 position) {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!isActiveAndEnabled() || !sys || !sys->hasCrowd()) {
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
  // Zero means no braking cap. The crowd still holds the lowered speed until ApplyParameters next
  // runs, at the latest in BeforeCrowdStep.
  brakeSpeed_ = 0;
  if (NavigationSystem* sys = NavigationSystem::Get(); sys && sys->hasCrowd() && crowdIndex_ >= 0)
    sys->ResetCrowdTarget(crowdIndex_);
}

// Stopping only sends a maximum speed of zero. Destination and path remain, so the agent walks on
// when it is released.
void NavMeshAgent::SetIsStopped(bool stopped) {
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  ApplyParameters();
}

void NavMeshAgent::SetLowDetail(bool lowDetail) {
  if (lowDetail_ == lowDetail) return;
  lowDetail_ = lowDetail;
  ApplyParameters();
}

// Outside the crowd the value is merely remembered, and Place sets it back to zero on joining.
void NavMeshAgent::SetVelocity(Vec3 v) {
  velocity_ = v;
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->hasCrowd() || crowdIndex_ < 0) return;
  sys->SetCrowdAgentVelocity(crowdIndex_, v);
}

// No destination gives 0, so a caller that tests for arrival by distance must also check that
// there is a destination. Infinity means there is one but no path to measure yet.
float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0;
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->hasCrowd() || crowdIndex_ < 0) return kInfinity;
  const CrowdAgentState ag = sys->CrowdAgent(crowdIndex_);
  // Arrival resets the crowd's target, so there are no corners to measure and the straight line
  // has to do.
  if (arrived_) return glm::distance(nextPosition_, destination_);
  // While a path is still being worked out the straight line is an estimate. A deferred
  // destination is different: the agent has an older path, which is measured along its corners
  // below.
  if (ag.pending() && !deferredDestination_) return glm::distance(nextPosition_, destination_);
  if (ag.target == CrowdTargetState::Valid || deferredDestination_) return RemainingAlongCorners();
  return kInfinity;
}

bool NavMeshAgent::hasPath() const {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!hasDestination_ || !sys || !sys->hasCrowd() || crowdIndex_ < 0) return false;
  // arrived_ must count as having a path, because the crowd's target was reset on arrival and its
  // state no longer tells.
  return arrived_ || sys->CrowdAgent(crowdIndex_).target == CrowdTargetState::Valid;
}

bool NavMeshAgent::pathPending() const {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!hasDestination_ || !sys || !sys->hasCrowd() || crowdIndex_ < 0) return false;
  return sys->CrowdAgent(crowdIndex_).pending();
}

bool NavMeshAgent::isOnNavMesh() const {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->hasCrowd() || crowdIndex_ < 0) return false;
  return sys->CrowdAgent(crowdIndex_).onMesh;
}

void NavMeshAgent::OnEnable() {
  warnedInactive_ = false;
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys) return;
  // The agent registers even if Join then finds no crowd or no mesh; BeforeCrowdStep tries the
  // placement again later.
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

// Leave has no slot left to give up if OnDisable ran first, since crowdIndex_ is then -1.
void NavMeshAgent::OnDestroy() {
  Leave();
  if (NavigationSystem* sys = NavigationSystem::Get()) sys->RemoveAgent(this);
}

// ------------------------------------------------------------ crowd side

void NavMeshAgent::Join() {
  NavigationSystem* sys = NavigationSystem::Get();
  // An agent that already holds a slot must not take a second one. Place uses the system
  // unchecked, so the other tests belong to its callers.
  if (!sys || !sys->hasCrowd() || crowdIndex_ >= 0) return;
  Place(transform()->position(), true);
}

void NavMeshAgent::Leave() {
  NavigationSystem* sys = NavigationSystem::Get();
  if (sys && sys->hasCrowd() && crowdIndex_ >= 0) sys->LeaveCrowd(crowdIndex_);
  // Dropped even when the system or crowd is gone, so that an old index is never used on a later
  // crowd.
  crowdIndex_ = -1;
}

bool NavMeshAgent::Place(Vec3 position, bool warnIfOff) {
  NavigationSystem* sys = NavigationSystem::Get();
  // Mesh and transform version are noted before the search, so a failed attempt is not repeated
  // until one of them changes.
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
  // Idle until the destination below is taken up; the next step notices.
  const CrowdAgentSettings params = MakeSettings(*this, maxSpeed, filterIndex_, true);
  const int index = sys->JoinCrowd(point, params);
  // Without a slot crowdIndex_ stays negative, and BeforeCrowdStep retries after the next move or
  // mesh change.
  if (index < 0) {
    Debug::LogWarning("NavMeshAgent on '" + objectName() + "' could not join the crowd",
                      sceneObject());
    return false;
  }
  crowdIndex_ = index;
  // These are the clamped values, while ApplyParameters compares the raw fields. A radius of 0 is
  // noted here as 0.01, so the next call sees a difference, sends the settings once more and notes
  // 0, after which they match.
  applied_ = {params.radius,
              params.height,
              params.maxAcceleration,
              params.maxSpeed,
              static_cast<int>(obstacleAvoidanceType),
              areaMask,
              lowDetail_,
              params.idle};
  nextPosition_ = point;
  velocity_ = Vec3(0);
  arrived_ = false;
  brakeSpeed_ = 0;
  if (updatePosition) transform()->SetPosition(point);
  writtenVersion_ = transform()->version();
  if (hasDestination_) {
    // With the flag cleared, ApplyDestination cannot take the old target for a nearby one and try
    // to slide a path that the new slot does not have. If no mesh is found near the target, the
    // destination is dropped, yet Place still returns true because the agent was placed.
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

// Needs a crowd slot and a polygon and point that came from a mesh search.
void NavMeshAgent::ApplyDestination(std::uint32_t ref, Vec3 point) {
  NavigationSystem* sys = NavigationSystem::Get();
  // Must be worked out before destination_ is overwritten. A target that shifts by no more than
  // kAdjustDistance between calls can then keep its path instead of asking for a new one each
  // time.
  const bool near =
      hasDestination_ && !arrived_ && glm::distance(point, destination_) <= kAdjustDistance;
  destination_ = point;
  destinationRef_ = ref;
  hasDestination_ = true;
  arrived_ = false;
  if (near) {
    // Kept leaves an earlier deferral as it was. Deferred holds the point until the crowd's target
    // is Valid, when BeforeCrowdStep applies it again. Replan leaves the switch for the full
    // request below.
    switch (sys->SlideCrowdTarget(crowdIndex_, ref, point)) {
      case CrowdTargetSlide::Slid: deferredDestination_ = false; return;
      case CrowdTargetSlide::Kept: return;
      case CrowdTargetSlide::Deferred: deferredDestination_ = true; return;
      case CrowdTargetSlide::Replan: break;
    }
  }
  deferredDestination_ = false;
  sys->RequestCrowdTarget(crowdIndex_, ref, point);
}

// Sends settings to the crowd only when a field or state differs from what was last applied, so it
// is cheap to call every step.
void NavMeshAgent::ApplyParameters() {
  NavigationSystem* sys = NavigationSystem::Get();
  if (!sys || !sys->hasCrowd() || crowdIndex_ < 0) return;
  if (applied_.filter != areaMask) filterIndex_ = sys->FilterFor(areaMask);
  float maxSpeed = stopped_ ? 0.0f : speed;
  // With speed 3.5 and a brake of 1.2 the crowd gets 1.2; a stopped agent stays at 0 whatever the
  // brake.
  if (brakeSpeed_ > 0) maxSpeed = std::min(maxSpeed, brakeSpeed_);
  const bool idle = lowDetail_ && (!hasDestination_ || arrived_);
  if (applied_.radius == radius && applied_.height == height &&
      applied_.acceleration == acceleration && applied_.maxSpeed == maxSpeed &&
      applied_.avoidance == static_cast<int>(obstacleAvoidanceType) &&
      applied_.filter == areaMask && applied_.lowDetail == lowDetail_ && applied_.idle == idle)
    return;
  sys->SetCrowdAgentSettings(crowdIndex_, MakeSettings(*this, maxSpeed, filterIndex_, idle));
  applied_ = {radius,   height,     acceleration, maxSpeed, static_cast<int>(obstacleAvoidanceType),
              areaMask, lowDetail_, idle};
}

// Needs a crowd slot and a polygon and point found on the mesh. Moves the agent there at rest and
// plans again, since the old path started somewhere else.
void NavMeshAgent::Teleport(std::uint32_t ref, Vec3 point) {
  NavigationSystem* sys = NavigationSystem::Get();
  sys->WarpCrowdAgent(crowdIndex_, ref, point);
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
      sys->RequestCrowdTarget(crowdIndex_, destRef, destPoint);
    } else {
      // The crowd gives up the target, but hasDestination_ stays true, unlike in Place.
      sys->ResetCrowdTarget(crowdIndex_);
    }
  } else {
    sys->ResetCrowdTarget(crowdIndex_);
  }
}

float NavMeshAgent::RemainingAlongCorners() const {
  return NavigationSystem::Get()->RemainingAlongCorners(crowdIndex_, nextPosition_);
}

bool NavMeshAgent::Recover() {
  // A carved obstacle covered the agent beyond the crowd's own search: put it
  // on the nearest ground left, so it never stands inside the obstacle.
  NavigationSystem* sys = NavigationSystem::Get();
  const Vec3 lostAt = sys->CrowdAgent(crowdIndex_).position;
  std::uint32_t ref = 0;
  Vec3 point(0);
  // An agent of radius 0.3 and height 1.8 has placement extents of 1 and 1.8, so this search uses
  // 3 and 5.4.
  if (sys->FindNearest(lostAt, PlacementExtents(*this) * 3.0f, filterIndex_, ref, point)) {
    Teleport(ref, point);
    return true;
  }
  if (!warnedOffMesh_)
    Debug::LogWarning(
        "NavMeshAgent on '" + objectName() + "' lost the NavMesh at " + Describe(lostAt),
        sceneObject());
  warnedOffMesh_ = true;
  return false;
}

void NavMeshAgent::RepairPath() {
  // Re-carving a tile renews every polygon in it, which voids each path
  // through it. Left to the crowd, every such agent queues for a full replan,
  // and with arms re-carved each frame next to where all fans head, the
  // queue never drains. Most paths only need their voided part walked again.
  Vec3 end(0);
  std::uint32_t endRef = 0;
  if (!NavigationSystem::Get()->RepairCrowdPath(crowdIndex_, DestinationExtents(*this), end,
                                                endRef))
    return;
  // While a destination is deferred, destination_ already holds the newer point and the repaired
  // path still ends at the older one. Overwriting it here would lose the newer request.
  if (!deferredDestination_) {
    destination_ = end;
    destinationRef_ = endRef;
  }
}

// Needs a live NavigationSystem. The order matters: outside moves come first, then settings, then
// recovery, and only an agent known to be on the mesh has its path repaired.
void NavMeshAgent::BeforeCrowdStep() {
  NavigationSystem* sys = NavigationSystem::Get();
  Transform* t = transform();
  if (crowdIndex_ < 0) {
    // Off the mesh: try again once it was moved or the mesh changed.
    if (placedOn_ != sys->navMesh() || t->version() != placeTriedVersion_)
      Place(t->position(), true);
    return;
  }
  if (updatePosition && t->version() != writtenVersion_) {
    // Something else moved the transform: the agent follows it.
    const Vec3 position = t->position();
    writtenVersion_ = t->version();
    // The version can change without a real move. Teleporting then would throw the path away for
    // nothing.
    if (glm::distance(position, nextPosition_) > 1e-4f) {
      std::uint32_t ref = 0;
      Vec3 point(0);
      if (sys->FindNearest(position, PlacementExtents(*this), filterIndex_, ref, point)) {
        Teleport(ref, point);
      } else {
        // The outside move wins: the agent gives up its slot instead of pulling the object back.
        // Its destination is kept for when it joins again.
        Leave();
        Place(position, true);
        return;
      }
    }
  }
  // The settings are public fields that can change without a call, so this is where such changes
  // are noticed.
  ApplyParameters();
  if (!sys->CrowdAgent(crowdIndex_).onMesh) {
    Recover();
    return;
  }
  if (seenRevision_ != sys->navMesh()->revision()) {
    // Noted even without a path, so that a destination set later does not trigger a repair for an
    // old change.
    seenRevision_ = sys->navMesh()->revision();
    if (hasDestination_ && !arrived_) RepairPath();
  }
  if (deferredDestination_ && sys->CrowdAgent(crowdIndex_).target == CrowdTargetState::Valid) {
    arrived_ = false;
    // The stored point is compared with itself, so the distance is 0 and ApplyDestination tries to
    // slide the path before it asks for a new one.
    ApplyDestination(destinationRef_, destination_);
  }
}

void NavMeshAgent::AfterCrowdStep(float dt) {
  if (crowdIndex_ < 0) return;
  NavigationSystem* sys = NavigationSystem::Get();
  CrowdAgentState ag = sys->CrowdAgent(crowdIndex_);
  if (!ag.onMesh) {
    Recover();
    // Recover may have teleported the agent, so the state read before it is out of date.
    ag = sys->CrowdAgent(crowdIndex_);
  }
  nextPosition_ = ag.position;
  velocity_ = ag.velocity;

  if (hasDestination_ && !arrived_ && ag.target == CrowdTargetState::Valid &&
      !deferredDestination_) {
    // The tolerance lets an agent with a stoppingDistance of 0 still arrive. Deferred destinations
    // are kept out of this branch because the path measured here leads to the older point.
    const float stopAt = std::max(stoppingDistance, kArrivalTolerance);
    const float remaining = RemainingAlongCorners();
    if (remaining <= stopAt) {
      arrived_ = true;
      brakeSpeed_ = 0;
      sys->ResetCrowdTarget(crowdIndex_);
      if (autoBraking) {
        sys->SetCrowdAgentVelocity(crowdIndex_, Vec3(0));
        velocity_ = Vec3(0);
      }
      // Lifts the braking cap and lets a low-detail agent go idle now that it has arrived.
      ApplyParameters();
    } else if (autoBraking) {
      // Slow down so the agent comes to rest at the stopping point.
      const float brake = std::sqrt(2 * std::max(acceleration, 0.1f) * (remaining - stopAt));
      // The brake is the speed from which the agent can just stop in the distance left, v =
      // sqrt(2ad). With acceleration 8 and 0.25 to go it is 2, which caps a speed of 3.5; with 1
      // to go it is 4 and no cap applies. The floor of 0.25 keeps the last stretch from slowing to
      // a crawl.
      const float limit = brake < speed ? std::max(brake, 0.25f) : 0.0f;
      // Small changes are skipped so that settings are not sent on every step of the slowdown.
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
    // The extra 0.5 stops the agent from switching back and forth at the edge: with a
    // stoppingDistance of 2, and a smaller tolerance, it walks back only beyond 2.5. If no mesh is
    // found it stays arrived and searches again next step.
    if (sys->FindNearest(destination_, DestinationExtents(*this), filterIndex_, ref, point)) {
      arrived_ = false;
      destinationRef_ = ref;
      sys->RequestCrowdTarget(crowdIndex_, ref, point);
    }
  }

  Transform* t = transform();
  // Each write re-marks the whole character below the agent: write only what moved.
  if (updatePosition &&
      glm::dot(t->position() - nextPosition_, t->position() - nextPosition_) > 1e-12f)
    t->SetPosition(nextPosition_);
  // Height is left out so that the agent stays upright on slopes.
  const Vec3 flat(velocity_.x, 0, velocity_.z);
  // The squared limit means a speed below 0.1 does not turn the agent, and LookRotation never gets
  // a zero direction.
  if (updateRotation && glm::dot(flat, flat) > 0.01f) {
    const Quat rotation = t->rotation();
    const Quat turned =
        Mathf::RotateTowards(rotation, Mathf::LookRotation(flat), angularSpeed * dt);
    if (turned != rotation) t->SetRotation(turned);
  }
  // Must come after both writes, or the next BeforeCrowdStep would take them for an outside
  // change.
  writtenVersion_ = t->version();
}

ENGINE_REGISTER_TYPE(NavMeshAgent, "NavMeshAgent") {
  // The numbers must keep this order, as MakeSettings subtracts one from them to get the crowd's
  // quality.
  RegisterEnumNames<ObstacleAvoidanceType>({{"NoObstacleAvoidance", 0},
                                            {"LowQualityObstacleAvoidance", 1},
                                            {"MedQualityObstacleAvoidance", 2},
                                            {"GoodQualityObstacleAvoidance", 3},
                                            {"HighQualityObstacleAvoidance", 4}});
  // Settings only: state of the run, such as the destination, stopped_ and lowDetail_, is not
  // registered.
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
