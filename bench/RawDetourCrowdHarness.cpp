/*
 * Simulates a crowd chasing a moving star over a flat carpet, with two swinging box obstacles in
 * its way. The constructor builds the navigation mesh and places the agents; each Step then carves
 * the obstacles, repairs paths they broke, retargets the agents, advances the crowd and copies out
 * positions. That order matters, because retargeting and the crowd update should see the mesh as
 * it is after carving. Star and arm poses depend only on the frame number, so runs of equal length
 * see the same motion.
 */
#include "bench/RawDetourCrowdHarness.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/navigation/NavMeshData.h"

namespace Bench {

using namespace Engine;

// Rows close up once they no longer fit at 1 m: 100 agents take 10 rows from z = 4 to 13, while
// 8000 take 800 rows 0.1375 m apart, ending near z = 113.9. The max keeps a count of zero from
// dividing by zero.
Vec3 RawDetourCrowdHarness::AgentStart(int index, int count) {
  // Rows of ten across the carpet, spread over its length.
  const int rows = (count + 9) / 10;
  const float dz = std::min(1.0f, 110.0f / std::max(rows, 1));
  return Vec3(-4.5f + (index % 10) * 1.0f, 0, 4 + (index / 10) * dz);
}

Vec3 RawDetourCrowdHarness::StarAt(int frame) {
  const float t = frame * kFrameTime;
  const float lap = std::fmod(t * 2.0f, 160.0f);  // 2 m/s over z 20..100 and back
  // The second half of the lap runs backwards: lap 60 gives z = 80 on the way out, and lap 100
  // gives z = 80 on the way back.
  const float z = lap < 80 ? 20 + lap : 180 - lap;
  return Vec3(2.0f * std::sin(t * 0.7f), 0, z);
}

// The two arms mirror each other through side. The centre moves out by half the length, so before
// yaw the inner end stays 0.5 m from the star's x: a length of 2.5 spans 0.5 to 3.0.
RawDetourCrowdHarness::ArmPose RawDetourCrowdHarness::ArmAt(int frame, int arm) {
  const float t = frame * kFrameTime;
  const Vec3 star = StarAt(frame);
  const float side = arm == 0 ? -1.0f : 1.0f;
  const float length = 2.5f + 0.7f * std::sin(t * 1.3f);
  ArmPose p;
  p.yawDegrees = side * (20 + 15 * std::sin(t * 2.1f));
  p.size = Vec3(length, 0.3f, 0.3f);
  p.center = star + Vec3(side * (0.5f + length * 0.5f), 1.3f, 3.0f);
  return p;
}

struct RawDetourCrowdHarness::Impl {
  std::unique_ptr<NavMeshData> data;
  dtCrowd* crowd = nullptr;
  struct Arm {
    // Zero means nothing is carved, which makes the next Step carve this arm whatever its pose.
    dtObstacleRef ref = 0;
    ArmPose carved;
  } arms[2];
  std::vector<Vec3> lastTarget;
  std::vector<char> deferred;
  // The body runs before the members are destroyed, so the crowd is freed while the mesh it points
  // to still exists. A null crowd, left when the mesh build fails, is accepted.
  ~Impl() { dtFreeCrowd(crowd); }
};

RawDetourCrowdHarness::RawDetourCrowdHarness(int agentCount) : impl_(std::make_unique<Impl>()) {
  NavMeshBuildBox carpet;
  // The bits of i pick the corner: i = 5 has bits 0 and 2 set and gives (6, -0.2, 120). The top
  // face, at y = 0, is the floor.
  for (int i = 0; i < 8; ++i)
    carpet.corners[i] =
        Vec3((i & 1) ? 6.0f : -6.0f, (i & 2) ? 0.0f : -0.2f, (i & 4) ? 120.0f : 0.0f);
  NavMeshBuildSettings settings;
  std::string error;
  impl_->data = NavMeshData::Build({carpet}, settings, error);
  if (!impl_->data) throw std::runtime_error(error);
  impl_->crowd = dtAllocCrowd();
  impl_->crowd->init(agentCount, settings.agentRadius, impl_->data->navMesh());
  dtObstacleAvoidanceParams params;
  // Starts from the crowd's default parameters, copied before slot 0 is overwritten, so fields not
  // set below keep their defaults. The agents use slot 3.
  std::memcpy(&params, impl_->crowd->getObstacleAvoidanceParams(0), sizeof(params));
  const unsigned char presets[4][3] = {{5, 1, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    params.velBias = 0.5f;
    params.adaptiveDivs = presets[i][0];
    params.adaptiveRings = presets[i][1];
    params.adaptiveDepth = presets[i][2];
    impl_->crowd->setObstacleAvoidanceParams(i, &params);
  }
  // The same agent settings as a default NavMeshAgent of that radius.
  dtCrowdAgentParams ap{};
  ap.radius = kAgentRadius;
  ap.height = 2;
  ap.maxAcceleration = 8;
  ap.maxSpeed = 3.5f;
  ap.collisionQueryRange = ap.radius * 12;
  ap.pathOptimizationRange = ap.radius * 30;
  ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                   DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  ap.obstacleAvoidanceType = 3;
  ap.separationWeight = 2;
  const float extents[3] = {1, 2, 1};
  // Detour fills the first free slot, so agent i gets crowd index i, and lastTarget and positions_
  // can use the same index.
  for (int i = 0; i < agentCount; ++i) {
    const Vec3 start = AgentStart(i, agentCount);
    dtPolyRef ref = 0;
    float p[3];
    impl_->data->query()->findNearestPoly(&start.x, extents, impl_->crowd->getFilter(0), &ref, p);
    impl_->crowd->addAgent(p, &ap);
  }
  // A target this far away fails the 1 m nearness test, so the first retargeting requests a full
  // path for every agent.
  impl_->lastTarget.assign(agentCount, Vec3(1e9f));
  impl_->deferred.assign(agentCount, 0);
  positions_.resize(agentCount);
}

RawDetourCrowdHarness::~RawDetourCrowdHarness() = default;

void RawDetourCrowdHarness::Step() {
  Impl& m = *impl_;
  dtCrowd* crowd = m.crowd;
  dtNavMeshQuery* query = m.data->query();
  const dtQueryFilter* filter = crowd->getFilter(0);
  const NavMeshBuildSettings& s = m.data->settings();
  ++frame_;

  // The two arms, re-carved when they moved or turned enough, as the
  // obstacle component does.
  for (int k = 0; k < 2; ++k) {
    const ArmPose pose = ArmAt(frame_, k);
    Impl::Arm& arm = m.arms[k];
    // Compares with the pose last carved, not with the previous frame, so slow drift adds up until
    // it passes a threshold.
    if (arm.ref && glm::distance(pose.center, arm.carved.center) <= 0.05f &&
        std::abs(pose.size.x - arm.carved.size.x) <= 0.05f &&
        std::abs(pose.yawDegrees - arm.carved.yawDegrees) <= 2)
      continue;
    if (arm.ref) m.data->RemoveObstacle(arm.ref);
    // Agents are planned as points, so the box grows by their radius sideways. Downwards it grows
    // by their height, because the arm's underside at 1.15 m must also block floor that lacks
    // headroom.
    const Vec3 half(pose.size.x * 0.5f + s.agentRadius, 0, pose.size.z * 0.5f + s.agentRadius);
    const float bottom = pose.center.y - pose.size.y * 0.5f - s.agentHeight;
    const float top = pose.center.y + pose.size.y * 0.5f + s.agentClimb;
    arm.ref = m.data->AddBoxObstacle(Vec3(pose.center.x, (top + bottom) * 0.5f, pose.center.z),
                                     Vec3(half.x, (top - bottom) * 0.5f, half.z),
                                     glm::radians(pose.yawDegrees));
    arm.carved = pose;
  }
  const std::uint64_t revision = m.data->revision();
  m.data->UpdateObstacles(64);
  if (m.data->revision() != revision) {
    // Re-walk the part of each path that the re-carved tiles voided, as the
    // agent component does, so the crowd's replan queue does not starve.
    const float* placement = crowd->getQueryHalfExtents();
    for (int i = 0; i < crowd->getAgentCount(); ++i) {
      dtCrowdAgent* ag = crowd->getEditableAgent(i);
      if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
      if (ag->targetState != DT_CROWDAGENT_TARGET_VALID &&
          ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE &&
          ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        continue;
      dtPathCorridor& corridor = ag->corridor;
      const bool targetValid = query->isValidPolyRef(ag->targetRef, filter);
      // A waiting agent goes on even when its corridor is intact, since the repair below may spare
      // it the queue.
      if (targetValid && corridor.isValid(corridor.getPathCount(), query, filter) &&
          ag->targetState == DT_CROWDAGENT_TARGET_VALID)
        continue;
      dtPolyRef start = corridor.getFirstPoly();
      float startPos[3];
      dtVcopy(startPos, ag->npos);
      if (!query->isValidPolyRef(start, filter)) {
        start = 0;
        query->findNearestPoly(ag->npos, placement, filter, &start, startPos);
        if (!start) continue;
      }
      float goal[3];
      dtVcopy(goal, ag->targetPos);
      dtPolyRef goalRef = ag->targetRef;
      if (!targetValid) {
        const float ext[3] = {2, 4, 2};
        goalRef = 0;
        query->findNearestPoly(ag->targetPos, ext, filter, &goalRef, goal);
        if (!goalRef) continue;
      }
      // Keeps the path up to its first invalid polygon, or restarts it from start if even the
      // first is gone. The boundary reset then drops wall segments gathered from the old tiles.
      corridor.trimInvalidPath(start, startPos, query, filter);
      dtVcopy(ag->npos, startPos);
      ag->boundary.reset();
      // The move can succeed yet stop short at an obstacle, so the end must also lie within 5 cm
      // of the goal; otherwise a full path is requested.
      if (!corridor.moveTargetPosition(goal, query, filter) ||
          dtVdist2DSqr(corridor.getTarget(), goal) >= 0.05f * 0.05f) {
        crowd->requestMoveTarget(i, goalRef, goal);
        continue;
      }
      // Marks the repaired path as current and drops any pending query, so the crowd does not plan
      // it again.
      dtVcopy(ag->targetPos, corridor.getTarget());
      ag->targetRef = corridor.getLastPoly();
      ag->targetState = DT_CROWDAGENT_TARGET_VALID;
      ag->targetReplan = false;
      ag->targetPathqRef = DT_PATHQ_INVALID;
    }
  }

  // Everyone chases the star: one lookup, then each path's end is moved
  // along when the star moved little, or planned anew.
  const Vec3 star = StarAt(frame_);
  const float extents[3] = {2, 4, 2};
  dtPolyRef starRef = 0;
  float starPos[3];
  query->findNearestPoly(&star.x, extents, filter, &starRef, starPos);
  if (starRef) {
    const Vec3 target(starPos[0], starPos[1], starPos[2]);
    for (int i = 0; i < crowd->getAgentCount(); ++i) {
      dtCrowdAgent* ag = crowd->getEditableAgent(i);
      const bool near = glm::distance(target, m.lastTarget[i]) <= 1.0f;
      m.lastTarget[i] = target;
      if (near && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
          ag->corridor.getPathCount() > 0) {
        if (ag->corridor.moveTargetPosition(starPos, query, filter) &&
            dtVdist2DSqr(ag->corridor.getTarget(), starPos) < 0.05f * 0.05f) {
          dtVcopy(ag->targetPos, ag->corridor.getTarget());
          ag->targetRef = ag->corridor.getLastPoly();
          continue;
        }
      } else if (near && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)) {
        // A pending request is left to finish, because requesting again every frame would restart
        // it. The end point is refreshed only while the star stays on the same polygon, as
        // position and polygon must match.
        if (starRef == ag->targetRef) dtVcopy(ag->targetPos, starPos);
        continue;
      }
      crowd->requestMoveTarget(i, starRef, starPos);
    }
  }

  crowd->update(kFrameTime, nullptr);
  for (int i = 0; i < crowd->getAgentCount(); ++i) {
    const float* p = crowd->getAgent(i)->npos;
    positions_[i] = Vec3(p[0], p[1], p[2]);
  }
}

}  // namespace Bench
