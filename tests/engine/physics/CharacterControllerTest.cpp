/*
 * Builds small scenes out of boxes and checks where a character controller ends up in them. A
 * Runtime, ground and obstacles are set up, and the controller is then moved frame by frame, moved
 * in one go, or left standing. Heights follow from the controller being 2 high with its position
 * at the middle: on ground whose top is y = 0 it stands at y = 1. The ramp and kerb tests each run
 * one scene with a passable and an impassable row.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

using namespace Engine;

namespace {

class Walker : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsTest::Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    // A wall along x at z = 3, facing -z.
    PhysicsTest::Box("Wall", Vec3(0, 1, 3.5f), Vec3(20, 2, 1));
    auto* o = SceneObject::Create("Guard");
    o->transform()->SetPosition(Vec3(0, 1.0f, 0));
    cc = o->AddComponent<CharacterController>();
    cc->radius = 0.5f;
    cc->height = 2.0f;
  }
  Runtime rt;
  CharacterController* cc = nullptr;
};

// In the open, 60 moves of 0.1 would reach x = 6 and z = 6. The wall face at z = 3 less the radius
// 0.5 holds z at 2.5, while x has to keep nearly all of its travel. The flags checked are those of
// the last move.
TEST_F(Walker, SlidesAlongAWallWithoutPassingIt) {
  CollisionFlags flags = CollisionFlags::None;
  for (int i = 0; i < 60; ++i) {
    flags = cc->Move(Vec3(0.1f, 0, 0.1f));  // diagonal, into the wall
    rt.Frame();
  }
  const Vec3 p = cc->transform()->position();
  EXPECT_LE(p.z, 3.0f - 0.5f + 1e-3f) << "never into the wall";
  EXPECT_GT(p.z, 2.3f) << "reached the wall";
  EXPECT_GT(p.x, 5.0f) << "slid along it";
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
}

// The target lies far behind a wall 1 thick, so the path has to be tested and not just its end.
// The limit is 3 - 0.5 plus 0.1 of slack.
TEST_F(Walker, OneBigMoveDoesNotTunnel) {
  cc->Move(Vec3(0, 0, 50));
  EXPECT_LT(cc->transform()->position().z, 2.6f);
}

TEST_F(Walker, SimpleMoveFallsToTheGroundAndStaysGrounded) {
  cc->transform()->SetPosition(Vec3(0, 3, -5));
  for (int i = 0; i < 90; ++i) {
    cc->SimpleMove(Vec3(0, 0, 0));
    rt.Frame();
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform()->position().y, 1.0f, 0.05f);
  // No frame follows this call, so velocity and grounded state must be current as soon as it
  // returns.
  cc->SimpleMove(Vec3(0, 0, -2));
  EXPECT_NEAR(cc->velocity().z, -2.0f, 0.05f);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Walker, TriggersDoNotBlock) {
  // The zone spans x from -3.5 to -2.5, right across the path.
  PhysicsTest::Box("Zone", Vec3(-3, 1, 0), Vec3(1, 2, 4), true);
  cc->Move(Vec3(-6, 0, 0));
  EXPECT_NEAR(cc->transform()->position().x, -6.0f, 1e-3f);
}

TEST_F(Walker, DynamicBodiesBumpIntoIt) {
  auto* ball = PhysicsTest::Sphere("Ball", Vec3(0, 1, -3), 0.5f);
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity(Vec3(0, 0, 5));
  rt.Frames(60);
  // Two radii of 0.5 make the ball touch at z = -1; the controller itself is never moved.
  EXPECT_LT(ball->transform()->position().z, -0.9f);
}

}  // namespace

namespace {

struct RampCase {
  const char* name;
  float degrees;
  bool climbs;
};

class Ramp : public ::testing::TestWithParam<RampCase> {};

TEST_P(Ramp, WalksUpGentleSlopesAndStopsAtSteepOnes) {
  Runtime rt;
  PhysicsTest::Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
  auto* ramp = PhysicsTest::Box("Ramp", Vec3(0, 0, 6), Vec3(10, 1, 10));
  // The negative angle about x raises the far end, so walking along +z goes uphill.
  ramp->transform()->SetRotation(glm::angleAxis(glm::radians(-GetParam().degrees), Vec3(1, 0, 0)));
  auto* o = SceneObject::Create("Walker");
  o->transform()->SetPosition(Vec3(0, 1, 0));
  auto* cc = o->AddComponent<CharacterController>();
  cc->radius = 0.4f;
  cc->height = 2.0f;
  for (int i = 0; i < 60; ++i) {
    // The small downward part keeps the walker pressed to the ground between moves.
    cc->Move(Vec3(0, -0.05f, 0.1f));
    rt.Frame();
  }
  // Both ramps leave the ground near z = 5; six units forward the gentle one is about 0.5 high.
  const Vec3 p = o->transform()->position();
  if (GetParam().climbs) {
    EXPECT_GT(p.z, 5.3f);
    EXPECT_GT(p.y, 1.3f);
  } else {
    EXPECT_LT(p.z, 5.4f);
    EXPECT_LT(p.y, 1.1f);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Ramp,
                         ::testing::Values(RampCase{"Gentle", 20, true},
                                           RampCase{"Steep", 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct KerbCase {
  const char* name;
  float height;
  bool crosses;
};

class Kerb : public ::testing::TestWithParam<KerbCase> {};

TEST_P(Kerb, WalksOverWhatIsLowerThanTheStep) {
  Runtime rt;
  PhysicsTest::Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
  const float h = GetParam().height;
  // Centring the box at half its height rests it on the ground with its top at h.
  PhysicsTest::Box("Kerb", Vec3(0, h * 0.5f, 3), Vec3(10, h, 1));
  auto* o = SceneObject::Create("Walker");
  o->transform()->SetPosition(Vec3(0, 1, 0));
  auto* cc = o->AddComponent<CharacterController>();
  cc->radius = 0.4f;
  cc->height = 2.0f;
  cc->stepOffset = 0.3f;
  for (int i = 0; i < 120; ++i) {
    cc->SimpleMove(Vec3(0, 0, 3));
    rt.Frame();
  }
  const Vec3 p = o->transform()->position();
  if (GetParam().crosses)
    EXPECT_GT(p.z, 4.0f);
  else
    EXPECT_LT(p.z, 2.7f);
  EXPECT_LT(p.y, 1.0f + h + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Table, Kerb,
                         ::testing::Values(KerbCase{"Low", 0.2f, true},
                                           KerbCase{"High", 0.6f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
