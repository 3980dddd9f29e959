// Navigation components as scene files and templates name them.
#include <gtest/gtest.h>

#include "CarpetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"

using Engine::Vec3;

namespace {

// Checks that navigation components work when they come from scene text or from a copy instead of
// being set up in code. The scene text is parsed, built into objects and attached to the active
// scene, and the first frame then builds the mesh, lets the agent join and carves the obstacle.
// The copy is made on a mesh that already exists and has to join without a frame.
class NavSceneFileTest : public CarpetFixture {};

TEST_F(NavSceneFileTest, SceneFileBuildsTheMeshOnStartAndSetsUpAgentsAndObstacles) {
  // The agent stands at z = 5 and the arm lies across its way at z = 20, spanning y = 1.05 to
  // 1.35. That is below the surface's agentHeight of 1.8, so the ground under the arm is cut.
  const char* text = R"({ "objects": [
    { "name": "Carpet", "transform": { "position": [0, 0, 60] },
      "components": [ { "type": "NavMeshSource", "center": [0, -0.1, 0], "size": [12, 0.2, 120], "area": 0 } ] },
    { "name": "Navigation", "components": [
      { "type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.3,
        "cellSize": 0.2, "cellHeight": 0.1, "tileSize": 40, "maxObstacles": 16, "buildOnStart": true } ] },
    { "name": "Fan", "transform": { "position": [0, 0, 5] }, "components": [
      { "type": "NavMeshAgent", "speed": 5, "acceleration": 20, "angularSpeed": 360, "stoppingDistance": 0.5,
        "radius": 0.35, "height": 1.8, "obstacleAvoidanceType": "LowQualityObstacleAvoidance",
        "autoBraking": false, "areaMask": -1, "updatePosition": true, "updateRotation": true } ] },
    { "name": "Arm", "transform": { "position": [0, 1.2, 20] }, "components": [
      { "type": "NavMeshObstacle", "center": [0, 0, 0], "size": [3, 0.3, 0.3], "carving": true } ] }
  ] })";
  const auto parsed = Engine::SceneFile::ParseText("nav.json", text);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  auto built = Engine::SceneFile::BuildScene(parsed);
  ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors.front());
  // The built roots must be attached to the active scene before the frame that is expected to
  // start their components.
  for (auto* root : built.roots)
    Engine::World::Get().AttachHierarchy(root, Engine::World::Get().ActiveSceneHandle());
  // Opened just before the frame, so the build message must come from the surface starting and not
  // from loading.
  Engine::LogCapture cap;
  rt->Frame();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Info, "NavMesh built in")) << cap.Dump();
  auto* fan = Engine::SceneObject::Find("Fan")->GetComponent<Engine::NavMeshAgent>();
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->speed, 5);
  EXPECT_EQ(fan->obstacleAvoidanceType, Engine::ObstacleAvoidanceType::LowQualityObstacleAvoidance);
  EXPECT_TRUE(fan->isOnNavMesh());
  Engine::NavMeshHit hit;
  EXPECT_FALSE(Engine::NavMesh::SamplePosition({0, 0, 20}, hit, 0.2f, Engine::NavMesh::AllAreas))
      << "the arm is carved";
  ASSERT_TRUE(fan->SetDestination({0, 0, 40}));
  // z = 35 lies well past the arm, so getting there shows that the agent found its way around it.
  ASSERT_TRUE(rt->RunUntil([&] { return fan->transform()->position().z > 35; }, 600));
}

TEST_F(NavSceneFileTest, InstantiatedAgentCopiesItsSettingsAndJoinsTheCrowd) {
  BuildCarpet();
  auto* original = AddAgent("Fan", {0, 0, 5});
  original->speed = 2;
  original->stoppingDistance = 1.5f;
  // Given a component, Instantiate returns the matching component of the copied object, placed at
  // the passed position.
  auto* copy = Engine::Instantiate(original, Vec3(3, 0, 10), Engine::Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->speed, 2);
  EXPECT_EQ(copy->stoppingDistance, 1.5f);
  // No frame has run since the copy was made, so it must have joined the crowd while being
  // created.
  EXPECT_TRUE(copy->isOnNavMesh());
  EXPECT_LT(Flat(copy->transform()->position(), {3, 0, 10}), 0.01f);
}

}  // namespace
