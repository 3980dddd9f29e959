// Building the mesh and asking it for the nearest position.
#include <gtest/gtest.h>

#include <cmath>

#include "CarpetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMesh.h"

using Engine::Vec3;

namespace {

// Builds the mesh from different sources and checks what nearest-point and path queries return for
// it. Samples are taken above, beside and beyond the carpet, with area masks, after a rebuild and
// after the surface is gone. A query depends on the mesh that exists at that moment, so several
// checks follow a build or a removal without a frame between.
class QueryTest : public CarpetFixture {};

TEST_F(QueryTest, BuildLogsItsTimeTilesAndPolygons) {
  AddCarpet();
  // Opened after the carpet is added, so the count of one covers only messages from adding the
  // surface and building.
  Engine::LogCapture cap;
  ASSERT_TRUE(AddSurface(false)->BuildNavMesh());
  ASSERT_EQ(cap.Count(Engine::LogType::Info), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Info, "NavMesh built in"));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Info, "tiles"));
}

TEST_F(QueryTest, NothingWalkableBuildsNothing) {
  Engine::LogCapture cap;
  EXPECT_FALSE(AddSurface(false)->BuildNavMesh());
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 1u);
  Engine::NavMeshHit hit;
  EXPECT_FALSE(Engine::NavMesh::SamplePosition({0, 0, 0}, hit, 100, Engine::NavMesh::AllAreas));
  // A failed sample reports an infinite distance, so a caller comparing distances does not take it
  // for a near hit.
  EXPECT_TRUE(std::isinf(hit.distance));
}

struct SampleCase {
  const char* name;
  Vec3 source;
  float maxDistance;
  bool found;
  Vec3 expected;  // checked on x and z when found
};

class SampleTest : public CarpetFixture, public ::testing::WithParamInterface<SampleCase> {};

// The distance is measured in space, height included: a source 0.8 above the carpet is found
// within 1, one 3 above is not. From x = 9 the walkable edge at 5.4 is 3.6 away, so a reach of 4
// finds it and a reach of 2 does not.
TEST_P(SampleTest, FindsTheNearestPointWithinTheDistance) {
  BuildCarpet();
  const SampleCase c = GetParam();
  Engine::NavMeshHit hit;
  EXPECT_EQ(
      Engine::NavMesh::SamplePosition(c.source, hit, c.maxDistance, Engine::NavMesh::AllAreas),
      c.found);
  EXPECT_EQ(hit.hit, c.found);
  // The remaining checks need a hit; cases without one leave their expected point empty.
  if (!c.found) return;
  EXPECT_NEAR(hit.position.x, c.expected.x, 0.25f);
  EXPECT_NEAR(hit.position.z, c.expected.z, 0.25f);
  EXPECT_NEAR(hit.position.y, 0, 0.15f);
  EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.source), 1e-4f);
  EXPECT_LE(hit.distance, c.maxDistance);
}

// The walkable edge lies an agent radius (rounded up to cells) inside the carpet's side at x = 6.
INSTANTIATE_TEST_SUITE_P(
    Points, SampleTest,
    ::testing::Values(SampleCase{"Above", {1, 0.8f, 10}, 1, true, {1, 0, 10}},
                      SampleCase{"TooHigh", {1, 3, 10}, 1, false, {}},
                      SampleCase{"BesideWithinReach", {9, 0, 10}, 4, true, {5.4f, 0, 10}},
                      SampleCase{"BesideOutOfReach", {9, 0, 10}, 2, false, {}},
                      SampleCase{"PastTheEnd", {0, 0, 123}, 4, true, {0, 0, 119.4f}},
                      SampleCase{"ZeroDistance", {0, 0, 10}, 0, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, RebuildingKeepsAgentsGoingAndDestroyingTheSurfaceDropsTheMesh) {
  AddCarpet();
  auto* surface = AddSurface(false);
  ASSERT_TRUE(surface->BuildNavMesh());
  auto* agent = AddAgent("Fan", {0, 0, 5});
  ASSERT_TRUE(agent->SetDestination({0, 0, 30}));
  AddWall({0, 1, 10}, {2, 2, 1});
  rt->Frames(30);
  // Rebuilds under a walking agent. It must be on the new mesh at once, with no frame run, and
  // later reach the goal it was given before.
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_TRUE(agent->isOnNavMesh());
  Engine::NavMeshHit hit;
  EXPECT_FALSE(Engine::NavMesh::SamplePosition({0, 0, 10}, hit, 0.3f, Engine::NavMesh::AllAreas))
      << "obstacles are carved into the new mesh";
  ASSERT_TRUE(rt->RunUntil(
      [&] {
        return Flat(agent->transform()->position(), {0, 0, 30}) < 0.3f;
      },
      900));
  // Removing the surface takes the mesh with it immediately: agents are off it, and samples and
  // new destinations fail.
  Engine::DestroyImmediate(surface->sceneObject());
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(Engine::NavMesh::SamplePosition({0, 0, 20}, hit, 1, Engine::NavMesh::AllAreas));
  rt->Frames(5);
  EXPECT_FALSE(agent->SetDestination({0, 0, 40}));
}

TEST_F(QueryTest, AreaMaskLeavesOutOtherAreas) {
  // The two carpets meet at z = 40. Samples are taken 20 away from that seam, so a radius of 0.5
  // cannot reach the other area.
  AddCarpet({0, 0, 20}, {12, 0.2f, 40}, 0);
  AddCarpet({0, 0, 60}, {12, 0.2f, 40}, 3);
  ASSERT_TRUE(AddSurface(false)->BuildNavMesh());
  Engine::NavMeshHit hit;
  // A mask holds one bit per area number, so area 3 is 1 << 3 = 8.
  EXPECT_TRUE(Engine::NavMesh::SamplePosition({0, 0, 60}, hit, 0.5f, 1 << 3));
  EXPECT_FALSE(Engine::NavMesh::SamplePosition({0, 0, 60}, hit, 0.5f, 1 << 0));
  EXPECT_TRUE(Engine::NavMesh::SamplePosition({0, 0, 20}, hit, 0.5f, 1 << 0));
}

TEST_F(QueryTest, CalculatePathGoesAroundAWall) {
  BuildCarpet();
  AddWall({-1, 1, 30}, {10, 2, 0.5f});  // leaves a gap on the +x side
  rt->Frame();
  std::vector<Vec3> corners;
  ASSERT_TRUE(
      Engine::NavMesh::CalculatePath({0, 0, 20}, {0, 0, 40}, Engine::NavMesh::AllAreas, corners));
  // Start and end alone would be a straight line through the wall; a detour needs at least one
  // corner between them.
  ASSERT_GE(corners.size(), 3u);
  bool viaGap = false;
  // The wall covers x = -6 to 4, and both ends of the path lie at x = 0, so only a corner in the
  // gap can be beyond 4.
  for (const Vec3& p : corners) viaGap = viaGap || p.x > 4;
  EXPECT_TRUE(viaGap);
}

}  // namespace
