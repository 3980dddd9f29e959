/*
 * Loads physics settings from fixture files and checks what reaches the static state of Physics
 * and LayerMask: layer names, ignored layer pairs and gravity. Settings arrive either by a direct
 * LoadSettings call or when a Runtime starts with an asset folder. Because that state is shared by
 * the whole process, tests that load layer names reset them before they end.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Assets.h"

using namespace Engine;

namespace {

// The macro must expand to a string literal, since it is joined to the next one at compile time.
const std::string kFixtures = BODYGUARD_TEST_FIXTURES "/fixtures/";

TEST(PhysicsSettings, LoadsLayerNamesMatrixAndGravity) {
  Runtime rt;
  ASSERT_TRUE(Physics::LoadSettings(kFixtures + "physics.json"));
  EXPECT_EQ(LayerMask::NameToLayer("Fans"), 8);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 10));
  // One listed pair must hold in both orders.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 8));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 3));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
  EXPECT_EQ(Physics::gravity, Vec3(0, -20, 0));
  LayerMask::ResetNames();
}

// Loading returns false yet goes on past each bad entry, so one run reports all three errors. Bad
// gravity leaves the default in place.
TEST(PhysicsSettings, BadEntriesAreReportedAndSkipped) {
  Runtime rt;
  LogCapture cap;
  EXPECT_FALSE(Physics::LoadSettings(kFixtures + "broken.json"));
  EXPECT_TRUE(cap.Contains(LogType::Error, "bad layer entry '40'"));
  EXPECT_TRUE(cap.Contains(LogType::Error, "bad ignored pair"));
  EXPECT_TRUE(cap.Contains(LogType::Error, "gravity expects three numbers"));
  EXPECT_EQ(Physics::gravity, Vec3(0, -9.81f, 0));
  EXPECT_FALSE(Physics::LoadSettings(kFixtures + "missing.json"));
  // A number past double's range is an error of the file, not the end of the program.
  EXPECT_FALSE(Physics::LoadSettings(kFixtures + "huge-number.json"));
  EXPECT_TRUE(cap.Contains(LogType::Error, "huge-number.json"));
}

TEST(PhysicsSettings, ProjectFileIsReadWhenTheRuntimeStarts) {
  // Saved here and put back at the end, so later tests find their assets.
  const std::string root = Assets::Root();  // the runtime leaves its asset root set
  RuntimeOptions options;
  options.assetsDir = kFixtures;
  options.loadBuildList = false;
  Runtime rt(options);
  EXPECT_EQ(Physics::gravity, Vec3(0, -20, 0));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("Fans"), 10));
  LayerMask::ResetNames();
  Assets::SetRoot(root);
}

TEST(PhysicsSettings, EachRuntimeStartsFromDefaults) {
  {
    // The inner scope ends this runtime before the next one starts, so the defaults below come
    // from the new start.
    Runtime rt;
    Physics::IgnoreLayerCollision(1, 2);
    Physics::queriesHitTriggers = false;
    Physics::gravity = Vec3(0);
  }
  Runtime rt;
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 2));
  EXPECT_TRUE(Physics::queriesHitTriggers);
  EXPECT_EQ(Physics::gravity, Vec3(0, -9.81f, 0));
}

}  // namespace
