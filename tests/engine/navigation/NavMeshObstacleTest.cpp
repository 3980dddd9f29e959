// Carved box obstacles: agents go around them, also while they sweep across
// the carpet, and the cut follows the box's turn.
#include <gtest/gtest.h>

#include <cmath>

#include "CarpetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMesh.h"

using Engine::Vec3;

namespace {

// Moves, turns, resizes and switches off box obstacles and checks that the walkable ground
// follows. The parameterised tests watch an agent while a wall passes in front of it or over it,
// using the box itself and not the wider cut. The others query the mesh directly: a sample with a
// small radius at a wall's centre fails while the hole is there and succeeds once it is filled. A
// change to an obstacle is followed by a frame before the mesh is asked, since that is when the
// cut is brought up to date.
struct SweepCase {
  const char* name;
  float yawDegrees;
  float sweepSpeed;  // metres per second along x
};

class SweepingWallTest : public CarpetFixture, public ::testing::WithParamInterface<SweepCase> {};

// The wall is 6 wide and its centre swings between about -3 and 3, so at either end it covers half
// of the 12 wide carpet and leaves the other half open. The agent has 2400 frames, or 40 seconds,
// to get across.
TEST_P(SweepingWallTest, AgentNeverEntersTheWallAndGetsAcross) {
  const SweepCase c = GetParam();
  BuildCarpet();
  auto* wall = AddWall({-3, 1, 15}, {6, 2, 0.5f}, c.yawDegrees);
  auto* agent = AddAgent("Fan", {0, 0, 5});
  const Vec3 goal(0, 0, 25);
  agent->SetDestination(goal);
  float x = -3, dir = 1;
  bool arrived = false;
  for (int frame = 0; frame < 60 * 40 && !arrived; ++frame) {
    x += dir * c.sweepSpeed / 60;
    if (x > 3 || x < -3) dir = -dir;
    wall->transform()->SetPosition({x, 1, 15});
    agent->SetDestination(goal);
    rt->Frame();
    // Checked after the frame against the wall's present place, so a cut that lags behind the wall
    // would show up here.
    ASSERT_FALSE(Inside(wall, agent->transform()->position()))
        << "frame " << frame << " agent at " << agent->transform()->position().x << ", "
        << agent->transform()->position().z << " wall at " << x;
    arrived = Flat(agent->transform()->position(), goal) < 0.5f;
  }
  EXPECT_TRUE(arrived);
}

// The case name becomes part of the test's name, so it has to be unique in the list and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Walls, SweepingWallTest,
                         ::testing::Values(SweepCase{"Straight", 0, 2}, SweepCase{"Turned", 30, 2},
                                           SweepCase{"Fast", 0, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OverCase {
  const char* name;
  // Decides how far the agent must be pushed: the nearest long face is 0.25 from the middle of a
  // 0.5 thick wall, but 1.5 from that of a 3 thick one.
  float thickness;
  bool drop;  // put down on the agent at once instead of sweeping over it
};

class WallOverStandingAgentTest : public CarpetFixture,
                                  public ::testing::WithParamInterface<OverCase> {};

// A wall moved over an agent that stands still puts it out the same frame.
TEST_P(WallOverStandingAgentTest, AgentIsNeverLeftInside) {
  const OverCase c = GetParam();
  BuildCarpet();
  auto* agent = AddAgent("Idle", {0, 0, 30});
  auto* wall = AddWall({-8, 1, 30}, {3, 2, c.thickness});
  rt->Frame();
  for (int frame = 0; frame < 240; ++frame) {
    // A sweep goes from x = -8 to nearly 8 and is centred on the agent at frame 120. A drop waits
    // at -8, where the 3 wide wall ends at -6.5 and misses the carpet, then jumps to 0 at frame
    // 120.
    const float x = c.drop ? (frame < 120 ? -8.0f : 0.0f) : -8 + frame * (16.0f / 240);
    wall->transform()->SetPosition({x, 1, 30});
    rt->Frame();
    ASSERT_FALSE(Inside(wall, agent->transform()->position()))
        << "frame " << frame << " agent at " << agent->transform()->position().x << ", "
        << agent->transform()->position().z;
  }
  EXPECT_TRUE(agent->isOnNavMesh());
}

INSTANTIATE_TEST_SUITE_P(Walls, WallOverStandingAgentTest,
                         ::testing::Values(OverCase{"ThinSweep", 0.5f, false},
                                           OverCase{"ThickSweep", 3, false},
                                           OverCase{"ThinDrop", 0.5f, true},
                                           OverCase{"ThickDrop", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarpetFixture, WallAcrossTheCarpetIsCutOutAlongItsOwnTurn) {
  BuildCarpet();
  auto* wall = AddWall({0, 1, 30}, {8, 2, 0.4f}, 45);
  rt->Frame();
  const Vec3 along = wall->transform()->right();
  const Vec3 across = wall->transform()->forward();
  // The wall is 8 long, so offsets up to 3 from its centre stay on it.
  for (float t : {-3.0f, -1.5f, 1.5f, 3.0f}) {
    const Vec3 onWall = Vec3(0, 0, 30) + along * t;
    Engine::NavMeshHit hit;
    ASSERT_TRUE(Engine::NavMesh::SamplePosition(onWall, hit, 3, Engine::NavMesh::AllAreas));
    // The wall's face is only 0.2 from its centre line, so a distance above 0.4 also shows that
    // the cut is wider than the box.
    EXPECT_GT(hit.distance, 0.4f) << "the wall's footprint at " << t << " is still walkable";
    const Vec3 beside = Vec3(0, 0, 30) + across * t;  // a wall turned the other way would lie here
    if (std::abs(t) > 1) {
      ASSERT_TRUE(Engine::NavMesh::SamplePosition(beside, hit, 0.3f, Engine::NavMesh::AllAreas))
          << t;
    }
  }
}

TEST_F(CarpetFixture, DisablingAnObstacleGivesItsGroundBack) {
  BuildCarpet();
  auto* wall = AddWall({0, 1, 30}, {4, 2, 1});
  rt->Frame();
  Engine::NavMeshHit hit;
  // The wall's nearest face is 0.5 from its centre, so a radius of 0.3 cannot reach the ground
  // around it.
  EXPECT_FALSE(Engine::NavMesh::SamplePosition({0, 0, 30}, hit, 0.3f, Engine::NavMesh::AllAreas));
  wall->SetEnabled(false);
  rt->Frame();
  EXPECT_TRUE(Engine::NavMesh::SamplePosition({0, 0, 30}, hit, 0.3f, Engine::NavMesh::AllAreas));
  wall->SetEnabled(true);
  wall->size = Vec3(4, 2, 1);
  rt->Frame();
  EXPECT_FALSE(Engine::NavMesh::SamplePosition({0, 0, 30}, hit, 0.3f, Engine::NavMesh::AllAreas));
  // The obstacle stays enabled here; turning off carving alone must fill the hole.
  wall->carving = false;
  rt->Frame();
  EXPECT_TRUE(Engine::NavMesh::SamplePosition({0, 0, 30}, hit, 0.3f, Engine::NavMesh::AllAreas));
}

TEST_F(CarpetFixture, GrowingAnObstacleCutsMoreTheSameFrame) {
  BuildCarpet();
  auto* wall = AddWall({0, 1, 30}, {1, 2, 1});
  rt->Frame();
  Engine::NavMeshHit hit;
  EXPECT_TRUE(Engine::NavMesh::SamplePosition({3, 0, 30}, hit, 0.2f, Engine::NavMesh::AllAreas));
  // Half the width grows from 0.5 to 4, which now covers x = 3. The wall has not moved, so the new
  // size alone must bring about the new cut.
  wall->size = Vec3(8, 2, 1);
  rt->Frame();
  EXPECT_FALSE(Engine::NavMesh::SamplePosition({3, 0, 30}, hit, 0.2f, Engine::NavMesh::AllAreas));
}

TEST_F(CarpetFixture, ObstacleTooLargeForTheTileCacheWarnsOnce) {
  BuildCarpet();
  Engine::LogCapture cap;
  auto* wall = AddWall({0, 1, 60}, {4, 2, 40});  // about 2 x 8 tiles of 6.4 m
  rt->Frame();
  // Moving the wall gives it a reason to be carved again, which must not repeat the warning.
  wall->transform()->SetPosition({0, 1, 61});
  rt->Frame();
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "tileSize"));
  AddWall({0, 1, 20}, {4, 2, 4});
  rt->Frame();
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 1u) << cap.Dump();
}

TEST_F(CarpetFixture, BoxHangingWithinAgentHeightStillBlocks) {
  BuildCarpet();
  // The box spans y = 1.35 to 1.65 and never touches the ground, yet the ground below is cut. The
  // other one starts at 3.85 and leaves its ground walkable.
  AddWall({0, 1.5f, 30}, {4, 0.3f, 0.3f});  // an arm at shoulder height
  AddWall({0, 4.0f, 50}, {4, 0.3f, 0.3f});  // far overhead
  rt->Frame();
  Engine::NavMeshHit hit;
  EXPECT_FALSE(Engine::NavMesh::SamplePosition({0, 0, 30}, hit, 0.3f, Engine::NavMesh::AllAreas));
  EXPECT_TRUE(Engine::NavMesh::SamplePosition({0, 0, 50}, hit, 0.3f, Engine::NavMesh::AllAreas));
}

}  // namespace
