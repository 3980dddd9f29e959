// Walkable areas too large, not finite or negative: refused with one error
// before anything is allocated, and a set-up that runs out of memory leaves
// nothing half-built behind.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "CarpetFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/SceneManager.h"

using Engine::Vec3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const std::string kFixture = BODYGUARD_TEST_FIXTURES "/fixtures/WideWalkway.json";

class NavMeshLimitsTest : public CarpetFixture {
 protected:
  // Loads the fixture, gives its walkway `size` (none: as in the file) and
  // lets the surface build on its first frame.
  void LoadAndStart(const Vec3* size) {
    ASSERT_TRUE(Engine::SceneManager::LoadScene(kFixture));
    Engine::SceneObject* walkway = Engine::SceneObject::Find("NavMesh/Walkway");
    ASSERT_NE(walkway, nullptr);
    if (size) walkway->GetComponent<Engine::NavMeshSource>()->size = *size;
    rt->Frame();
  }
  static bool HasMesh() { return Engine::NavigationSystem::Get()->navMesh() != nullptr; }
};

struct SizeCase {
  const char* name;
  Vec3 size;
  const char* why;  // in the error; null: no error
};

TEST_F(NavMeshLimitsTest, EachUnbuildableSizeGivesOneErrorAndEndsAHeadlessRun) {
  const SizeCase cases[] = {
      {"a hundred kilometres", {1e5f, 0.1f, 1e5f}, "over the limit of 10000 m on each axis"},
      {"three thousand kilometres", {3e6f, 0.1f, 3e6f}, "over the limit of 10000 m on each axis"},
      {"infinite", {kInf, 0.1f, 50}, "must be a finite length of 0 or more"},
      {"not a number", {7.4f, kNaN, 50}, "must be a finite length of 0 or more"},
      {"negative", {-7.4f, 0.1f, 50}, "must be a finite length of 0 or more"},
      // Within the world limit, but a grid of 391 x 391 tiles.
      {"five kilometres", {5000, 0.1f, 5000}, "over the limit of 4096 tiles"},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    rt.reset();
    rt = std::make_unique<Engine::Runtime>();
    Engine::LogCapture cap;
    LoadAndStart(&c.size);
    ASSERT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
    const std::string& error = cap.Entries().back().message;
    EXPECT_NE(error.find("scene '" + kFixture + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("NavMeshSurface on 'NavMesh'"), std::string::npos) << error;
    EXPECT_NE(error.find("'Walkway'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_FALSE(HasMesh());
    EXPECT_TRUE(Engine::Application::quitRequested());
    EXPECT_EQ(Engine::Application::exitCode(), 1);
  }
}

TEST_F(NavMeshLimitsTest, TheFixtureAsWrittenIsRefused) {
  Engine::LogCapture cap;
  LoadAndStart(nullptr);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "spans 3000000 x 0.1 x 3000000 m"))
      << cap.Dump();
  EXPECT_FALSE(HasMesh());
}

TEST_F(NavMeshLimitsTest, ALevelSizedWalkwayStillBuilds) {
  const Vec3 size(7.4f, 0.1f, 50);
  Engine::LogCapture cap;
  LoadAndStart(&size);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  EXPECT_TRUE(HasMesh());
  EXPECT_FALSE(Engine::Application::quitRequested());
}

TEST_F(NavMeshLimitsTest, AZeroSizedWalkwayIsNothingToWalkOn) {
  const Vec3 size(0, 0, 0);
  Engine::LogCapture cap;
  LoadAndStart(&size);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "no walkable surface")) << cap.Dump();
  EXPECT_FALSE(HasMesh());
}

TEST_F(NavMeshLimitsTest, SettingsThatAreNotFiniteAreRefused) {
  AddCarpet();
  auto* surface = AddSurface(false);
  surface->cellSize = kNaN;
  Engine::LogCapture cap;
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "setting 'cellSize' is nan")) << cap.Dump();
  EXPECT_FALSE(HasMesh());
}

// The tile cache takes three blocks as it is set up, the mesh two: each one
// refused in turn must give a clean failure (under the address sanitizer:
// nothing leaked, nothing freed twice), and the build works again after.
TEST_F(NavMeshLimitsTest, ASetUpThatRunsOutOfMemoryLeavesNothingHalfBuilt) {
  Engine::NavMeshBuildBox carpet;
  for (int i = 0; i < 8; ++i)
    carpet.corners[i] = Vec3((i & 1) ? 6.0f : -6.0f, (i & 2) ? 0.0f : -0.2f, (i & 4) ? 40.0f : 0);
  const struct {
    int allocation;
    const char* what;
  } cases[] = {{1, "the tile cache could not be set up"},
               {2, "the tile cache could not be set up"},
               {3, "the tile cache could not be set up"},
               {4, "the navigation mesh could not be set up"},
               {5, "the navigation mesh could not be set up"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allocation);
    Engine::NavMeshData::failSetUpAllocation = c.allocation;
    std::string error;
    Engine::NavMeshBuildStatus status = Engine::NavMeshBuildStatus::Built;
    EXPECT_EQ(Engine::NavMeshData::Build({carpet}, {}, error, status), nullptr);
    EXPECT_EQ(status, Engine::NavMeshBuildStatus::Failed);
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
  }
  Engine::NavMeshData::failSetUpAllocation = 0;
  std::string error;
  EXPECT_NE(Engine::NavMeshData::Build({carpet}, {}, error), nullptr) << error;
}

}  // namespace
