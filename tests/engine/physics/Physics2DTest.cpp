/*
 * Asks which 2D colliders lie under a box in the xy plane. The fixture places one solid box on
 * layer 10 and one trigger circle; a table then probes them with boxes of varying position, size,
 * angle and layer mask. Further tests change the wall between queries, and list several hits in
 * order. No frame is run anywhere, so the queries have to read the scene as it stands at the call.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/runtime/Runtime.h"

using namespace Engine;

namespace {

class Plane2D : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* wall = SceneObject::Create("Wall");
    wall->layer = 10;
    wall->transform()->SetPosition(Vec3(5, 0, 0));
    // The size is the full width and height, so the wall covers x from 4.5 to 5.5 and y from -2 to
    // 2.
    wall->AddComponent<BoxCollider2D>()->size = Vec2(1, 4);
    auto* pond = SceneObject::Create("Pond");
    pond->transform()->SetPosition(Vec3(0, 5, 0));
    auto* c = pond->AddComponent<CircleCollider2D>();
    c->radius = 1.0f;
    c->isTrigger = true;
  }
  Runtime rt;
};

struct BoxCase {
  const char* name;
  Vec2 point;
  Vec2 size;
  float angle;
  std::uint32_t mask;
  const char* expected;  // nullptr: nothing
  bool trigger;
};

// Plane2D already derives from Test, so just the parameter interface is added; TestWithParam would
// bring in a second Test base.
class OverlapBox2D : public Plane2D, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(OverlapBox2D, FindsTheColliderUnderTheBox) {
  const BoxCase& c = GetParam();
  Collider2D* hit = Physics2D::OverlapBox(c.point, c.size, c.angle, c.mask);
  if (!c.expected) {
    EXPECT_EQ(hit, nullptr);
    return;
  }
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->sceneObject()->name, c.expected);
  EXPECT_EQ(hit->isTrigger, c.trigger);
}

// LongFlat spans y from 1.8 to 3.8 and so dips below the wall's top at 2; turned by 90 degrees it
// spans 2.7 to 2.9 and misses. CornerOutsideCircle has its nearest corner at (0.8, 5.8), about
// 1.13 from the pond's centre: inside the circle's bounding square but outside its radius of 1.
INSTANTIATE_TEST_SUITE_P(
    Table, OverlapBox2D,
    ::testing::Values(
        BoxCase{"OnWall", Vec2(5, 1.5f), Vec2(0.5f), 0, 0xFFFFFFFFu, "Wall", false},
        BoxCase{"WallMasked", Vec2(5, 1.5f), Vec2(0.5f), 0, 1u, nullptr, false},
        BoxCase{"WallLayer", Vec2(5, 1.5f), Vec2(0.5f), 0, 1u << 10, "Wall", false},
        BoxCase{"BesideWall", Vec2(6.0f, 0), Vec2(0.5f), 0, 0xFFFFFFFFu, nullptr, false},
        // A long thin box only reaches the wall when turned towards it.
        BoxCase{"LongFlat", Vec2(5, 2.8f), Vec2(0.2f, 2.0f), 0, 0xFFFFFFFFu, "Wall", false},
        BoxCase{"LongTurned", Vec2(5, 2.8f), Vec2(0.2f, 2.0f), 90, 0xFFFFFFFFu, nullptr, false},
        BoxCase{"InPond", Vec2(0, 5), Vec2(0.5f), 0, 0xFFFFFFFFu, "Pond", true},
        BoxCase{"CornerOutsideCircle", Vec2(0.9f, 5.9f), Vec2(0.2f), 0, 0xFFFFFFFFu, nullptr,
                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plane2D, FollowsMovedAndDisabledColliders) {
  SceneObject* wall = SceneObject::Find("Wall");
  EXPECT_NE(Physics2D::OverlapBox(Vec2(5, 0), Vec2(0.5f), 0), nullptr);
  wall->transform()->SetPosition(Vec3(-5, 0, 0));
  EXPECT_EQ(Physics2D::OverlapBox(Vec2(5, 0), Vec2(0.5f), 0), nullptr);
  EXPECT_NE(Physics2D::OverlapBox(Vec2(-5, 0), Vec2(0.5f), 0), nullptr);
  // Turned a quarter about z, the 1 x 4 wall lies along x.
  wall->transform()->SetEulerAngles(Vec3(0, 0, 90));
  // The probe at x = -3.5 is hit only by the turned wall, which reaches from -7 to -3; upright it
  // would end at -4.5.
  EXPECT_NE(Physics2D::OverlapBox(Vec2(-3.5f, 0), Vec2(0.2f), 0), nullptr);
  wall->GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapBox(Vec2(-5, 0), Vec2(0.5f), 0), nullptr);
}

TEST_F(Plane2D, OverlapBoxAllListsInEnableOrder) {
  // The box covers -2.5 to 7.5 on both axes and so reaches both colliders. The wall comes first
  // because SetUp adds its collider first.
  auto all = Physics2D::OverlapBoxAll(Vec2(2.5f, 2.5f), Vec2(10, 10), 0);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->sceneObject()->name, "Wall");
  EXPECT_EQ(all[1]->sceneObject()->name, "Pond");
}

}  // namespace
