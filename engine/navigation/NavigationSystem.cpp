/*
 * Owns the current navigation mesh and the Detour crowd that walks on it, and keeps the lists of
 * agents and obstacles that depend on them. Each step first carves obstacle changes, then lets
 * agents prepare, advances the crowd, and lets agents read the result. Replacing the mesh replaces
 * the crowd too, so agents leave before the swap and join again after it. Area masks map to filter
 * slots that outlive any one crowd and are copied into each new one. Nearest-point lookups share a
 * single cached answer, tied to the mesh and its revision.
 */
#include "engine/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"

namespace Engine {
namespace {

NavigationSystem* gCurrent = nullptr;

// Tiles rebuilt per frame at most; two moving arms touch a handful.
constexpr int kMaxTileRebuildsPerFrame = 64;
constexpr int kInitialCrowdCapacity = 128;
// The avoidance preset of low-detail agents, after the four qualities.
constexpr int kLowDetailPreset = 4;

const SystemRegistrar kRegistrar{200, [] { return std::make_unique<NavigationSystem>(); }};

static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "poly refs are kept as 32-bit values");
// CrowdAgent and SlideCrowdTarget cast Detour's state straight to CrowdTargetState, so a change in
// either numbering has to stop the build here.
static_assert(DT_CROWDAGENT_TARGET_NONE == static_cast<int>(CrowdTargetState::None) &&
                  DT_CROWDAGENT_TARGET_FAILED == static_cast<int>(CrowdTargetState::Failed) &&
                  DT_CROWDAGENT_TARGET_VALID == static_cast<int>(CrowdTargetState::Valid) &&
                  DT_CROWDAGENT_TARGET_REQUESTING ==
                      static_cast<int>(CrowdTargetState::Requesting) &&
                  DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ==
                      static_cast<int>(CrowdTargetState::WaitingForQueue) &&
                  DT_CROWDAGENT_TARGET_WAITING_FOR_PATH ==
                      static_cast<int>(CrowdTargetState::WaitingForPath) &&
                  DT_CROWDAGENT_TARGET_VELOCITY == static_cast<int>(CrowdTargetState::Velocity),
              "target states follow the crowd's own numbering");

const float* F(const Vec3& v) { return &v.x; }
Vec3 V(const float* f) { return Vec3(f[0], f[1], f[2]); }

// Ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours, or 3 in low
// detail with avoidance on, and 15 units ahead to shorten its path. A negative avoidance quality
// leaves out both avoidance and separation.
dtCrowdAgentParams MakeParams(const CrowdAgentSettings& s) {
  dtCrowdAgentParams p{};
  p.radius = s.radius;
  p.height = s.height;
  p.maxAcceleration = s.maxAcceleration;
  p.maxSpeed = s.maxSpeed;
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (s.avoidanceQuality >= 0) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = static_cast<unsigned char>(s.avoidanceQuality);
    p.separationWeight = 2;
    if (s.lowDetail) {
      p.obstacleAvoidanceType = kLowDetailPreset;
      // Neighbours within a few steps still keep it apart from them; the
      // proximity grid is what a long reach costs in a dense crowd.
      p.collisionQueryRange = p.radius * 6;
    }
  }
  if (s.lowDetail) {
    // Its corners are string-pulled along the corridor anyway; shortening
    // the corridor itself (a raycast a frame) only pays where it is watched.
    p.updateFlags &= ~(DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO);
    // An idle agent stops sampling for a free velocity but keeps separation if its quality turned
    // that on, so neighbours can still push it aside.
    if (s.idle) p.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
  }
  p.queryFilterType = static_cast<unsigned char>(s.filterIndex);
  return p;
}

}  // namespace

// Slot 0 holds mask -1, whose low 16 bits are all set, so it admits every area; FilterFor falls
// back to it.
NavigationSystem::NavigationSystem() : filterMasks_{-1} { gCurrent = this; }

// Agents and obstacles can outlive the system. They are detached while the crowd still exists, and
// an index of -1 marks them as unregistered so that another system can take them in.
NavigationSystem::~NavigationSystem() {
  for (NavMeshAgent* a : agents_) {
    a->DetachFromCrowd();
    a->registryIndex_ = -1;
  }
  for (NavMeshObstacle* o : obstacles_) {
    o->ForgetCarve();
    o->registryIndex_ = -1;
  }
  dtFreeCrowd(crowd_);
  // A newer system may have taken the pointer already; clearing it then would hide that one.
  if (gCurrent == this) gCurrent = nullptr;
}

NavigationSystem* NavigationSystem::Get() { return gCurrent; }

// The order matters: agents leave while their crowd still exists, and the crowd is freed before
// the mesh it points into. Passing null stops after this teardown and leaves the agents
// registered, ready to join the next mesh.
void NavigationSystem::SetNavMesh(std::unique_ptr<NavMeshData> data, const NavMeshSurface* owner) {
  for (NavMeshAgent* a : agents_) a->Leave();
  for (NavMeshObstacle* o : obstacles_) o->ForgetCarve();
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  data_ = std::move(data);
  owner_ = owner;
  // The cache's own key is not enough here: a new mesh can land at the old one's address, and its
  // revision starts at 1 again.
  nearestCache_.valid = false;
  if (!data_) return;
  float radius = data_->settings().agentRadius;
  for (NavMeshAgent* a : agents_) radius = std::max(radius, a->radius);
  // Keeps at least 16 places spare: 112 agents still fit in 128, while 113 need 129 and get 256.
  int capacity = kInitialCrowdCapacity;
  while (capacity < static_cast<int>(agents_.size()) + 16) capacity *= 2;
  CreateCrowd(capacity, radius);
  // Carves before anyone joins, so that agents are placed on a mesh with the obstacles already
  // cut, up to the tile limit of one sync.
  SyncObstacles();
  const std::vector<NavMeshAgent*> joining = agents_;
  for (NavMeshAgent* a : joining) a->Join();
}

// When another surface has built since, the owner differs and the newer mesh stays.
void NavigationSystem::ClearNavMesh(const NavMeshSurface* owner) {
  if (owner_ == owner && data_) SetNavMesh(nullptr, nullptr);
}

void NavigationSystem::CreateCrowd(int capacity, float maxRadius) {
  crowd_ = dtAllocCrowd();
  crowd_->init(capacity, std::max(maxRadius, 0.1f), data_->navMesh());
  crowdCapacity_ = capacity;
  crowdRadius_ = maxRadius;
  // The four avoidance qualities, from cheap to thorough.
  dtObstacleAvoidanceParams params;
  // Starts from Detour's defaults, so the fields not set below keep sensible values.
  std::memcpy(&params, crowd_->getObstacleAvoidanceParams(0), sizeof(params));
  const unsigned char presets[4][3] = {{5, 1, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    params.velBias = 0.5f;
    params.adaptiveDivs = presets[i][0];
    params.adaptiveRings = presets[i][1];
    params.adaptiveDepth = presets[i][2];
    crowd_->setObstacleAvoidanceParams(i, &params);
  }
  // Low detail: one ring of five directions, not refined.
  params.adaptiveDivs = 5;
  params.adaptiveRings = 1;
  params.adaptiveDepth = 1;
  crowd_->setObstacleAvoidanceParams(kLowDetailPreset, &params);
  // A new crowd starts with default filters, so the known masks are written back into the same
  // slots; the indices agents hold stay valid.
  for (std::size_t i = 0; i < filterMasks_.size(); ++i)
    crowd_->getEditableFilter(static_cast<int>(i))
        ->setIncludeFlags(static_cast<unsigned short>(filterMasks_[i] & 0xffff));
}

// A crowd's size is fixed when it is initialised, so growing means a new one. Positions are saved
// first, then agents are detached while the old crowd still exists, and finally placed in the new
// one, where their crowd indices may differ.
void NavigationSystem::RebuildCrowd(int capacity) {
  std::vector<std::pair<NavMeshAgent*, Vec3>> members;
  for (NavMeshAgent* a : agents_)
    if (a->crowdIndex_ >= 0) members.emplace_back(a, a->nextPosition_);
  for (auto& [a, p] : members) a->DetachFromCrowd();
  dtFreeCrowd(crowd_);
  CreateCrowd(capacity, crowdRadius_);
  for (auto& [a, p] : members) a->Place(p, false);
}

int NavigationSystem::JoinCrowd(Vec3 position, const CrowdAgentSettings& settings) {
  if (!crowd_) return -1;
  const dtCrowdAgentParams params = MakeParams(settings);
  int index = crowd_->addAgent(&position.x, &params);
  // addAgent fails when no place is free. getAgentCount is the size of the pool, not the number of
  // active agents, so the crowd doubles once per failed join, 128 to 256 for example, until it
  // holds 65536. After that the caller gets -1, as it does without a crowd.
  if (index < 0 && crowd_->getAgentCount() < (1 << 16)) {
    RebuildCrowd(crowdCapacity_ * 2);
    index = crowd_->addAgent(&position.x, &params);
  }
  return index;
}

void NavigationSystem::LeaveCrowd(int index) { crowd_->removeAgent(index); }

void NavigationSystem::SetCrowdAgentSettings(int index, const CrowdAgentSettings& settings) {
  const dtCrowdAgentParams params = MakeParams(settings);
  crowd_->updateAgentParameters(index, &params);
}

CrowdAgentState NavigationSystem::CrowdAgent(int index) const {
  const dtCrowdAgent* ag = crowd_->getAgent(index);
  CrowdAgentState state;
  state.onMesh = ag->state != DT_CROWDAGENT_STATE_INVALID;
  state.target = static_cast<CrowdTargetState>(ag->targetState);
  state.position = V(ag->npos);
  state.velocity = V(ag->vel);
  return state;
}

void NavigationSystem::SetCrowdAgentVelocity(int index, Vec3 velocity) {
  dtVcopy(crowd_->getEditableAgent(index)->vel, F(velocity));
}

void NavigationSystem::RequestCrowdTarget(int index, std::uint32_t ref, Vec3 point) {
  crowd_->requestMoveTarget(index, ref, F(point));
}

void NavigationSystem::ResetCrowdTarget(int index) { crowd_->resetMoveTarget(index); }

// Tries to move an agent's goal without planning a new path. Slid means the corridor now ends at
// the point, Kept that a running request took the new point, and Deferred that it aims at another
// polygon and is left to finish. Replan tells the caller to request a path; nothing is requested
// here.
CrowdTargetSlide NavigationSystem::SlideCrowdTarget(int index, std::uint32_t ref, Vec3 point) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(index);
  const auto target = static_cast<CrowdTargetState>(ag->targetState);
  if (target == CrowdTargetState::Valid && ag->corridor.getPathCount() > 0) {
    const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
    if (ag->corridor.moveTargetPosition(F(point), data_->query(), filter)) {
      // Moving the corridor's end can succeed and still stop at a wall. Only an end within 0.05
      // units of the point, measured in x and z, counts as reached.
      const float* end = ag->corridor.getTarget();
      // The end slides along walls; if it could not get there, plan for real.
      if (dtVdist2DSqr(end, F(point)) < 0.05f * 0.05f) {
        // The crowd keeps its own copy of the goal, which has to agree with the corridor's new
        // end.
        dtVcopy(ag->targetPos, end);
        ag->targetRef = ag->corridor.getLastPoly();
        return CrowdTargetSlide::Slid;
      }
    }
    return CrowdTargetSlide::Replan;
  }
  if (IsPendingTarget(target)) {
    // Restarting the request would starve an agent re-targeted every frame.
    if (ref == ag->targetRef) {
      // The path being planned leads to this same polygon, so only the point inside it changes.
      dtVcopy(ag->targetPos, F(point));
      return CrowdTargetSlide::Kept;
    }
    return CrowdTargetSlide::Deferred;
  }
  return CrowdTargetSlide::Replan;
}

// Places the agent without leaving and rejoining the crowd. The ref must be the polygon under the
// point, since the corridor restarts from that alone. Velocities are zeroed so that old motion
// doesn't carry over, and the walls, neighbours and corners found at the old place are dropped.
// The move target is left for the caller to renew.
void NavigationSystem::WarpCrowdAgent(int index, std::uint32_t ref, Vec3 point) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(index);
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
}

float NavigationSystem::RemainingAlongCorners(int index, Vec3 from) const {
  const dtCrowdAgent* ag = crowd_->getAgent(index);
  Vec3 previous = from;
  float total = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 corner = V(&ag->cornerVerts[i * 3]);
    total += glm::distance(previous, corner);
    previous = corner;
  }
  const bool reachesEnd =
      ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  // The crowd keeps only the next few corners. When the last one is not the goal, the rest counts
  // as a straight line, so the result can be too short: from (0, 0, 0) by a corner at (3, 0, 4) to
  // a goal at (3, 0, 10) gives 5 + 6 = 11. Without corners it is the direct distance.
  if (!reachesEnd) total += glm::distance(previous, V(ag->corridor.getTarget()));
  return total;
}

// Mends a path in place after the mesh changed under it, which spares a full replan. True means it
// was mended and target and targetRef hold the goal now in use. False leaves both untouched and
// covers several cases: nothing to mend, no mesh nearby, or a new path requested instead.
bool NavigationSystem::RepairCrowdPath(int index, Vec3 targetExtents, Vec3& target,
                                       std::uint32_t& targetRef) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(index);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID &&
      ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE &&
      ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
    return false;
  dtNavMeshQuery* query = data_->query();
  const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
  dtPathCorridor& corridor = ag->corridor;
  const bool targetValid = query->isValidPolyRef(ag->targetRef, filter);
  if (targetValid && corridor.isValid(corridor.getPathCount(), query, filter) &&
      ag->targetState == DT_CROWDAGENT_TARGET_VALID)
    return false;
  dtPolyRef start = corridor.getFirstPoly();
  Vec3 startPos = V(ag->npos);
  if (!query->isValidPolyRef(start, filter)) {
    std::uint32_t ref = 0;
    if (!FindNearest(startPos, V(crowd_->getQueryHalfExtents()), ag->params.queryFilterType, ref,
                     startPos))
      return false;  // the crowd finds it lost and the agent recovers
    start = ref;
  }
  Vec3 goal = V(ag->targetPos);
  std::uint32_t goalRef = ag->targetRef;
  if (!targetValid && !FindNearest(goal, targetExtents, ag->params.queryFilterType, goalRef, goal))
    return false;
  // Cuts the corridor back to the part that still exists, beginning at a valid polygon; the goal
  // is then pulled in from there. The wall cache goes too, as it describes the tiles before the
  // rebuild.
  corridor.trimInvalidPath(start, F(startPos), query, filter);
  dtVcopy(ag->npos, F(startPos));
  ag->boundary.reset();
  if (!corridor.moveTargetPosition(F(goal), query, filter) ||
      dtVdist2DSqr(corridor.getTarget(), F(goal)) >= 0.05f * 0.05f) {
    // Blocked on the way: plan it properly.
    crowd_->requestMoveTarget(index, goalRef, F(goal));
    return false;
  }
  dtVcopy(ag->targetPos, corridor.getTarget());
  ag->targetRef = corridor.getLastPoly();
  // The corridor is complete again, so a pending replan or queued request is cancelled; otherwise
  // the crowd would go on planning for a path it already has.
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetReplan = false;
  ag->targetPathqRef = DT_PATHQ_INVALID;
  target = V(ag->targetPos);
  targetRef = ag->targetRef;
  return true;
}

// Agents with equal masks share a slot. Slots are not given back, so the limit counts the
// different masks seen over the system's life, not those in use.
int NavigationSystem::FilterFor(int areaMask) {
  for (std::size_t i = 0; i < filterMasks_.size(); ++i)
    if (filterMasks_[i] == areaMask) return static_cast<int>(i);
  if (filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    Debug::LogWarning("Too many different NavMeshAgent area masks; " + std::to_string(areaMask) +
                      " walks all areas");
    return 0;
  }
  filterMasks_.push_back(areaMask);
  const int index = static_cast<int>(filterMasks_.size() - 1);
  if (crowd_)
    crowd_->getEditableFilter(index)->setIncludeFlags(
        static_cast<unsigned short>(areaMask & 0xffff));
  return index;
}

bool NavigationSystem::FindNearest(Vec3 position, Vec3 halfExtents, int filterIndex,
                                   std::uint32_t& ref, Vec3& nearest) {
  if (!data_) return false;
  NearestCache& c = nearestCache_;
  // Every input must match exactly. A slot's mask doesn't change once assigned, so its index can
  // stand for the filter. Misses are cached as well, with ref 0, so repeating a failed lookup
  // costs no search.
  if (c.valid && c.data == data_.get() && c.revision == data_->revision() &&
      c.filter == filterIndex && c.position == position && c.halfExtents == halfExtents) {
    ref = c.ref;
    nearest = c.nearest;
    return ref != 0;
  }
  dtQueryFilter all;
  const dtQueryFilter* filter = crowd_ ? crowd_->getFilter(filterIndex) : nullptr;
  // Used without a crowd or with an index outside the crowd's slots. The mask is then read from
  // the list, and an unknown index admits all areas.
  if (!filter) {
    all.setIncludeFlags(static_cast<unsigned short>(
        filterIndex >= 0 && filterIndex < static_cast<int>(filterMasks_.size())
            ? filterMasks_[filterIndex] & 0xffff
            : 0xffff));
    filter = &all;
  }
  dtPolyRef found = 0;
  // Starts as the position itself, so a search that finds no polygon hands the caller its own
  // point back.
  float point[3] = {position.x, position.y, position.z};
  const dtStatus status =
      data_->query()->findNearestPoly(&position.x, &halfExtents.x, filter, &found, point);
  if (dtStatusFailed(status)) found = 0;
  c = {true,        position,          halfExtents, Vec3(point[0], point[1], point[2]),
       filterIndex, data_->revision(), data_.get(), found};
  ref = found;
  nearest = c.nearest;
  return found != 0;
}

void NavigationSystem::AddAgent(NavMeshAgent* agent) {
  if (agent->registryIndex_ >= 0) return;
  agent->registryIndex_ = static_cast<int>(agents_.size());
  agents_.push_back(agent);
}

void NavigationSystem::RemoveAgent(NavMeshAgent* agent) {
  const int i = agent->registryIndex_;
  if (i < 0 || i >= static_cast<int>(agents_.size()) || agents_[i] != agent) return;
  // The last agent fills the gap, so removal takes constant time but changes the order: removing B
  // from A, B, C leaves A, C. The removed agent's index is cleared last because, when it is itself
  // the last one, the line after this writes i into it.
  agents_[i] = agents_.back();
  agents_[i]->registryIndex_ = i;
  agents_.pop_back();
  agent->registryIndex_ = -1;
}

void NavigationSystem::AddObstacle(NavMeshObstacle* obstacle) {
  if (obstacle->registryIndex_ >= 0) return;
  obstacle->registryIndex_ = static_cast<int>(obstacles_.size());
  obstacles_.push_back(obstacle);
}

void NavigationSystem::RemoveObstacle(NavMeshObstacle* obstacle) {
  const int i = obstacle->registryIndex_;
  if (i < 0 || i >= static_cast<int>(obstacles_.size()) || obstacles_[i] != obstacle) return;
  // Gives the cut back while the mesh is at hand; the hole closes when a later sync rebuilds the
  // tiles.
  if (data_) obstacle->Uncarve(*data_);
  obstacles_[i] = obstacles_.back();
  obstacles_[i]->registryIndex_ = i;
  obstacles_.pop_back();
  obstacle->registryIndex_ = -1;
}

void NavigationSystem::SyncObstacles() {
  if (!data_) return;
  for (NavMeshObstacle* o : obstacles_) o->Carve(*data_);
  // Carve only queues changes; tiles are rebuilt here, at most 64 a call. What remains stays
  // pending in the mesh data, and the warning is given once.
  if (!data_->UpdateObstacles(kMaxTileRebuildsPerFrame) && !obstacleWarned_) {
    Debug::LogWarning(
        "NavMesh obstacles changed more tiles than one frame rebuilds; the rest follows next "
        "frame");
    obstacleWarned_ = true;
  }
}

void NavigationSystem::Step(float deltaTime) {
  if (!data_ || !crowd_) return;
  SyncObstacles();
  // Joining or leaving agents may reorder the list; walk a copy.
  const std::vector<NavMeshAgent*> agents = agents_;
  for (NavMeshAgent* a : agents)
    if (a->registryIndex_ >= 0) a->BeforeCrowdStep();
  const auto before = std::chrono::steady_clock::now();
  // With no time passed the crowd stands still, but both agent callbacks still run, so requests
  // made while paused are handled.
  if (deltaTime > 0) crowd_->update(deltaTime, nullptr);
  lastCrowdUpdateSeconds_ =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  for (NavMeshAgent* a : agents)
    if (a->registryIndex_ >= 0) a->AfterCrowdStep(deltaTime);
}

}  // namespace Engine
