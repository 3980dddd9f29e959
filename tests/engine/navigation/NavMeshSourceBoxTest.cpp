// The largest walkable box of a scene: measured on the ground in world
// space, never a blocking box, and none when there is no ground at all.
#include <gtest/gtest.h>

#include "CarpetFixture.h"
#include "engine/navigation/NavMeshSource.h"

using Engine::Vec3;

namespace {

class NavMeshSourceBoxTest : public CarpetFixture {};

void ExpectNear(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(NavMeshSourceBoxTest, NoneWithoutWalkableGround) {
  EXPECT_FALSE(Engine::NavMeshSource::LargestWalkableBox());
  // A wall, however big, and a box with no ground to it are not somewhere to stand.
  AddCarpet({0, 0, 0}, {100, 2, 100}, 1);
  AddCarpet({0, 0, 0}, {0, 1, 30});
  EXPECT_FALSE(Engine::NavMeshSource::LargestWalkableBox());
}

TEST_F(NavMeshSourceBoxTest, TheMostGroundWinsInWorldSpace) {
  // Longer than the winner but narrower: 2 x 100 = 200 against 14 x 20 = 280.
  AddCarpet({0, 0, 50}, {2, 0.2f, 100});
  AddCarpet({50, 0, 0}, {100, 0.2f, 100}, 1);
  // Laid across by its turn and doubled by its scale: 14 x 20 in the world,
  // against 20 x 7 = 140 if the box were taken as written.
  Engine::NavMeshSource* wide = AddCarpet({5, 0, 30}, {10, 0.2f, 7});
  wide->transform()->SetEulerAngles(Vec3(0, 90, 0));
  wide->transform()->SetLocalScale(Vec3(2, 1, 2));
  AddCarpet({-40, 0, 0}, {12, 0.2f, 20});
  const auto box = Engine::NavMeshSource::LargestWalkableBox();
  ASSERT_TRUE(box);
  ExpectNear(box->min, Vec3(-2, -0.2f, 20));
  ExpectNear(box->max, Vec3(12, 0, 40));
}

TEST_F(NavMeshSourceBoxTest, AmongEqualsTheFirstFound) {
  AddCarpet({0, 0, 0}, {10, 0.2f, 10});
  AddCarpet({30, 0, 0}, {10, 0.2f, 10});
  const auto box = Engine::NavMeshSource::LargestWalkableBox();
  ASSERT_TRUE(box);
  ExpectNear(box->min, Vec3(-5, -0.2f, -5));
}

}  // namespace
