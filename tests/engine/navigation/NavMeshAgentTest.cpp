// Agents on the carpet: arriving and stopping, halting, warping, leaving and
// rejoining the crowd, destruction, bad destinations, and fans that re-aim
// every frame.
#include <gtest/gtest.h>

#include "CarpetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavigationSystem.h"

using Engine::Vec3;

namespace {

// Runs agents through counted frames and reads back their transform, velocity, path state and log
// output. A typical test builds the carpet, adds an agent, gives it a destination, then advances
// the runtime either by a fixed number of frames or until a condition holds within a frame budget.
// Tests that count warnings open a LogCapture just before the calls that may log, so earlier
// messages stay out of the count. Two suites are parameterized, by stopping distance and by level
// of detail.
class AgentTest : public CarpetFixture {};

// Sends its agent somewhere in Start, as a fan's behaviour does.
class GoesInStart : public Engine::Component {
 public:
  // Starts false, so the test that reads it also fails if Start did not run at all.
  bool accepted = false;
  void Start() override {
    accepted = GetComponent<Engine::NavMeshAgent>()->SetDestination({0, 0, 20});
  }
};

// The parameter is the stopping distance in world units.
class ArrivalTest : public CarpetFixture, public ::testing::WithParamInterface<float> {};

TEST_P(ArrivalTest, ReachesDestinationAndStopsWithinStoppingDistance) {
  BuildCarpet();
  auto* agent = AddAgent("Fan", {0, 0, 5});
  agent->stoppingDistance = GetParam();
  const Vec3 goal(2, 0, 25);
  ASSERT_TRUE(agent->SetDestination(goal));
  // Planning may finish at once or take some frames, so either state is accepted right after the
  // call.
  EXPECT_TRUE(agent->pathPending() || agent->hasPath());
  ASSERT_TRUE(rt->RunUntil(
      [&] {
        // The remaining distance is only consulted once a path is there; without the first two
        // checks the wait could end before the agent had set off.
        return !agent->pathPending() && agent->hasPath() &&
               agent->remainingDistance() <=
                   agent->stoppingDistance + Engine::NavMeshAgent::kArrivalTolerance;
      },
      900));
  // Arrival is declared while the agent may still be braking, so it gets 90 frames to settle
  // before its rest position is sampled and compared 30 frames later.
  rt->Frames(90);
  const Vec3 rest = agent->transform()->position();
  rt->Frames(30);
  EXPECT_LT(glm::distance(agent->transform()->position(), rest), 0.01f) << "the agent keeps moving";
  EXPECT_LT(glm::length(agent->velocity()), 0.05f);
  const float left = Flat(agent->transform()->position(), goal);
  EXPECT_LE(left, GetParam() + 0.1f);
  // With a stopping distance of 2 the agent must rest between 1.7 and 2.1 from the goal. With 0
  // the lower bound is -0.3, which any distance meets, so only the upper one matters.
  EXPECT_GE(left, GetParam() - 0.3f) << "the agent overran its stopping point";
  EXPECT_LE(agent->remainingDistance(), GetParam() + 0.1f);
  EXPECT_EQ(agent->nextPosition(), agent->transform()->position());
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, ArrivalTest, ::testing::Values(0.0f, 0.5f, 2.0f));

TEST_F(AgentTest, TurnsTowardsItsVelocity) {
  BuildCarpet();
  auto* agent = AddAgent("Fan", {0, 0, 5});
  agent->SetDestination({0, 0, 40});
  rt->Frames(120);
  const Vec3 forward = agent->transform()->forward();
  EXPECT_GT(forward.z, 0.95f);
}

// With both updates off, the simulated position runs ahead from z = 5 to beyond 6 while the
// transform keeps its place and its identity rotation, leaving the caller to apply the movement.
TEST_F(AgentTest, WithoutUpdatePositionOnlyNextPositionMoves) {
  BuildCarpet();
  auto* agent = AddAgent("Fan", {0, 0, 5});
  agent->updatePosition = false;
  agent->updateRotation = false;
  agent->SetDestination({0, 0, 30});
  rt->Frames(60);
  EXPECT_LT(Flat(agent->transform()->position(), {0, 0, 5}), 0.01f);
  EXPECT_GT(agent->nextPosition().z, 6);
  EXPECT_EQ(agent->transform()->rotation(), Engine::Quat(1, 0, 0, 0));
}

TEST_F(AgentTest, IsStoppedHaltsAndResumes) {
  BuildCarpet();
  auto* agent = AddAgent("Fan", {0, 0, 5});
  agent->SetDestination({0, 0, 60});
  rt->Frames(60);
  agent->SetIsStopped(true);
  EXPECT_TRUE(agent->isStopped());
  // These frames let the agent lose its speed; only after them is the held position taken.
  rt->Frames(60);
  const Vec3 held = agent->transform()->position();
  rt->Frames(60);
  EXPECT_LT(glm::distance(agent->transform()->position(), held), 0.01f);
  EXPECT_TRUE(agent->hasPath()) << "stopping keeps the path";
  agent->SetIsStopped(false);
  rt->Frames(60);
  EXPECT_GT(agent->transform()->position().z, held.z + 2);
}

// The agent is warped to z = 50, past its goal at z = 30, and no new destination is set. Ending
// near z = 30 therefore shows that it walked back to the one it had.
TEST_F(AgentTest, WarpMovesAtOnceAndKeepsTheDestination) {
  BuildCarpet();
  auto* agent = AddAgent("Fan", {0, 0, 5});
  agent->SetDestination({0, 0, 30});
  rt->Frames(10);
  ASSERT_TRUE(agent->Warp({3, 0, 50}));
  EXPECT_LT(Flat(agent->transform()->position(), Vec3(3, 0, 50)), 0.05f);
  rt->Frame();
  EXPECT_LT(Flat(agent->transform()->position(), {3, 0, 50}), 0.2f) << "warped, not walked";
  ASSERT_TRUE(rt->RunUntil(
      [&] {
        return Flat(agent->transform()->position(), {0, 0, 30}) < 0.3f;
      },
      900));
}

TEST_F(AgentTest, WarpOffTheMeshFailsWithOneWarning) {
  BuildCarpet();
  auto* agent = AddAgent("Fan", {0, 0, 5});
  rt->Frame();
  Engine::LogCapture cap;
  EXPECT_FALSE(agent->Warp({40, 0, 5}));
  // A different point from the first, so the single warning is not merely a repeat of the same
  // position being muted. Both lie far beyond the carpet's edge at x = 6.
  EXPECT_FALSE(agent->Warp({40, 0, 6}));
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 1u) << cap.Dump();
  EXPECT_LT(Flat(agent->transform()->position(), {0, 0, 5}), 0.01f);
  EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(AgentTest, DisabledAgentStandsAndRejoinsWhereItIsWhenEnabled) {
  BuildCarpet();
  auto* agent = AddAgent("Fan", {0, 0, 5});
  agent->SetDestination({0, 0, 60});
  rt->Frames(30);
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->isOnNavMesh());
  const Vec3 held = agent->transform()->position();
  rt->Frames(30);
  EXPECT_EQ(agent->transform()->position(), held);
  // Moved by its transform while out of the crowd: enabling must pick up this position, not the
  // one where it was disabled.
  agent->transform()->SetPosition({-3, 0, 40});
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  // Disabling drops the path, unlike SetIsStopped, so the agent stands still until it is given a
  // new destination.
  EXPECT_FALSE(agent->hasPath());
  rt->Frames(30);
  EXPECT_LT(Flat(agent->transform()->position(), {-3, 0, 40}), 0.05f);
  ASSERT_TRUE(agent->SetDestination({-3, 0, 45}));
  ASSERT_TRUE(rt->RunUntil(
      [&] {
        return Flat(agent->transform()->position(), {-3, 0, 45}) < 0.3f;
      },
      600));
}

// Covers two ways out of the crowd: destroying the whole scene object of one agent, and
// immediately destroying just the component of the other. A third agent then has to join and
// arrive, which shows the crowd still works after both.
TEST_F(AgentTest, DestroyedWhileMovingLeavesTheCrowd) {
  BuildCarpet();
  auto* a = AddAgent("A", {-2, 0, 5});
  auto* b = AddAgent("B", {2, 0, 5});
  a->SetDestination({0, 0, 50});
  b->SetDestination({0, 0, 50});
  rt->Frames(20);
  Engine::Destroy(a->sceneObject());
  rt->Frames(2);
  Engine::DestroyImmediate(b);
  rt->Frames(20);
  EXPECT_EQ(Engine::NavigationSystem::Get()->AgentCount(), 0u);
  auto* c = AddAgent("C", {0, 0, 5});
  EXPECT_TRUE(c->SetDestination({0, 0, 10}));
  ASSERT_TRUE(rt->RunUntil(
      [&] {
        return Flat(c->transform()->position(), {0, 0, 10}) < 0.3f;
      },
      600));
}

TEST_F(AgentTest, AgentsMadeBeforeTheMeshJoinWhenItIsBuilt) {
  AddCarpet();
  auto* surface = AddSurface(true);
  auto* agent = AddAgent("Early", {1, 0, 5});
  EXPECT_FALSE(agent->isOnNavMesh());
  // False means not accepted now, yet the destination is kept: after the build the agent has or
  // awaits a path without a second call.
  EXPECT_FALSE(agent->SetDestination({1, 0, 15}));
  Engine::LogCapture cap;
  rt->Frame();  // the surface builds in Start
  EXPECT_TRUE(cap.Contains(Engine::LogType::Info, "NavMesh built in")) << cap.Dump();
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->hasPath() || agent->pathPending());
  ASSERT_TRUE(rt->RunUntil(
      [&] {
        return Flat(agent->transform()->position(), {1, 0, 15}) < 0.3f;
      },
      600));
  (void)surface;
}

TEST_F(AgentTest, SurfaceBuildsBeforeOtherComponentsStart) {
  AddCarpet();
  auto* agent = AddAgent("Fan", {0, 0, 5});
  // Added before the surface exists, so plain creation order would run this Start with no mesh and
  // leave accepted false.
  auto* behaviour = agent->sceneObject()->AddComponent<GoesInStart>();
  AddSurface(true);  // made last, started first
  rt->Frame();
  EXPECT_TRUE(behaviour->accepted);
  EXPECT_TRUE(agent->hasPath() || agent->pathPending());
}

TEST_F(AgentTest, UnreachableDestinationWarnsOnceAndKeepsRunning) {
  BuildCarpet();
  auto* agent = AddAgent("LostFan", {0, 0, 5});
  agent->SetDestination({0, 0, 20});
  Engine::LogCapture cap;
  for (int i = 0; i < 120; ++i) {
    // x = 30 is off the carpet, and z creeps from 20 to 21.19 over the loop, so 120 distinct
    // failures must still share one warning.
    EXPECT_FALSE(agent->SetDestination({30, 0, 20 + i * 0.01f}));
    rt->Frame();
  }
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "LostFan"));
  EXPECT_GT(agent->transform()->position().z, 10) << "it keeps its earlier destination";
}

TEST_F(AgentTest, SetDestinationOnADisabledAgentIsRefusedWithOneWarning) {
  BuildCarpet();
  auto* agent = AddAgent("Sleeper", {0, 0, 5});
  agent->SetEnabled(false);
  Engine::LogCapture cap;
  EXPECT_FALSE(agent->SetDestination({0, 0, 10}));
  EXPECT_FALSE(agent->SetDestination({0, 0, 11}));
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 1u) << cap.Dump();
  rt->Frames(30);
  EXPECT_LT(Flat(agent->transform()->position(), {0, 0, 5}), 0.01f);
}

TEST_F(AgentTest, AgentPlacedOffTheMeshWarnsOnceAndJoinsWhenMovedOntoIt) {
  BuildCarpet();
  // Opened before the agent is made, so a warning given on creation is counted as well as one from
  // a later frame.
  Engine::LogCapture cap;
  auto* agent = AddAgent("Outsider", {40, 0, 5});
  rt->Frames(30);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "Outsider"));
  // Moving the transform is enough to join; the agent is not disabled and enabled again.
  agent->transform()->SetPosition({0, 0, 5});
  rt->Frame();
  EXPECT_TRUE(agent->isOnNavMesh());
}

// The target shifts by about 0.03 along z and at most 0.1 along x per frame, small enough to
// adjust the existing path. Over 600 frames it goes from z = 40 to 60. The closing jump of 20 is
// the contrast that must trigger planning.
TEST_F(AgentTest, TargetNudgedEveryFrameKeepsItsPathAndFullSpeed) {
  BuildCarpet();
  auto* agent = AddAgent("Chaser", {0, 0, 2});
  auto* other = AddAgent("Other", {3, 0, 2});
  Vec3 star(0, 0, 40);
  float slowest = 1e9f;
  for (int frame = 0; frame < 600; ++frame) {
    star.z += 2.0f / 60;                   // the star walks
    star.x = 2 * std::sin(frame * 0.05f);  // and sways
    ASSERT_TRUE(agent->SetDestination(star));
    ASSERT_TRUE(other->SetDestination(star + Vec3(1, 0, 0)));
    // The first 60 frames are left out, since initial planning and speeding up from rest would
    // otherwise count as a stall.
    if (frame >= 60) {
      ASSERT_FALSE(agent->pathPending())
          << "frame " << frame << ": a nearby target was planned anew";
      ASSERT_TRUE(agent->hasPath());
    }
    rt->Frame();
    if (frame >= 60) slowest = std::min(slowest, glm::length(agent->velocity()));
  }
  EXPECT_GT(slowest, 0.8f * agent->speed) << "re-aiming stalls the agent";
  // 2 + 0.8 * 3.5 * 9 = 27.2, measured from the start at z = 2.
  EXPECT_GT(agent->transform()->position().z, 2 + 0.8f * 3.5f * 9);
  EXPECT_LT(glm::distance(agent->destination(), star), 0.2f);
  // A target that jumps is planned anew.
  ASSERT_TRUE(agent->SetDestination(star + Vec3(0, 0, 20)));
  EXPECT_TRUE(agent->pathPending());
}

// An arm re-carved every frame next to the fans' target voids every path
// through its tile each time; the fans keep their paths instead of all
// queueing to replan (the crowd replans a few per frame).
class ReCarveTest : public CarpetFixture, public ::testing::WithParamInterface<bool> {};

// Low-detail agents mend their paths only on their turn; they must still
// neither queue for replans nor lose their way.
TEST_P(ReCarveTest, PathsSurviveAnObstacleReCarvedEveryFrameNearTheTarget) {
  BuildCarpet();
  std::vector<Engine::NavMeshAgent*> fans;
  for (int i = 0; i < 40; ++i) {
    // Four rows of ten: x runs from -4.5 to 4.5, z from 2 to 5.6.
    fans.push_back(AddAgent("Fan", {-4.5f + (i % 10), 0, 2 + (i / 10) * 1.2f}));
    fans.back()->SetLowDetail(GetParam());
  }
  auto* arm = AddWall({3, 1.3f, 40}, {2.5f, 0.3f, 0.3f});
  int pendingAfterFrames = 0;
  for (int frame = 0; frame < 900; ++frame) {
    // The centre swings between x = 2.5 and 3.5, so the arm, 2.5 wide, covers at most x = 1.25 to
    // 4.75 and stays clear of the target at x = -2.
    arm->transform()->SetPosition({3 + 0.5f * std::sin(frame * 0.3f), 1.3f, 40});
    for (auto* fan : fans) fan->SetDestination({-2, 0, 44});
    rt->Frame();
    if (frame >= 10)
      for (auto* fan : fans) pendingAfterFrames += fan->pathPending() ? 1 : 0;
  }
  // The sum is over 890 frames times 40 fans, 35600 samples, so fewer than 40 pending means less
  // than one waiting frame per fan on average.
  EXPECT_LT(pendingAfterFrames, 40) << "fans wait for replans";
  float nearest = 1e9f;
  for (auto* fan : fans)
    nearest = std::min(nearest, Flat(fan->transform()->position(), {-2, 0, 44}));
  // Only the nearest fan is checked, because forty agents sent to one point crowd each other out
  // of it.
  EXPECT_LT(nearest, 1.0f);
}

// The generator replaces the index in the test names with Low or Full.
INSTANTIATE_TEST_SUITE_P(Detail, ReCarveTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Low" : "Full"; });

TEST_F(AgentTest, CrowdGrowsPastItsFirstCapacity) {
  BuildCarpet();
  std::vector<Engine::NavMeshAgent*> agents;
  for (int i = 0; i < 300; ++i)
    agents.push_back(AddAgent("Fan", {-5 + (i % 10) * 1.1f, 0, 2 + (i / 10) * 1.1f}));
  for (auto* a : agents) a->SetDestination({0, 0, 100});
  rt->Frames(60);
  for (auto* a : agents) {
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->hasPath() || a->pathPending());
  }
  // The last agent made, i = 299, stands in the row nearest the goal at z = 2 + 29 * 1.1 = 33.9,
  // with nobody ahead of it. It must pass 35.9 within the 60 frames.
  EXPECT_GT(agents.back()->transform()->position().z, 2 + 29 * 1.1f + 2)
      << "the front row walks on";
}

}  // namespace
