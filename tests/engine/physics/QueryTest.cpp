/*
 * Exercises the 3D physics queries: rays, sphere casts, overlaps and closest points. Many tests
 * share a row of three boxes along +z, where the layer mask and the trigger handling decide which
 * of them a query reports. The rest build their own scenes for compound bodies, scaling,
 * reparenting and settings changed in place. The last group checks that a query sees a change made
 * earlier in the same frame, although a frame was run and queries were made before it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestSupport.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

using namespace Engine;

namespace {

constexpr int kBarrier = 10;

// Along +z from the origin: a trigger at 5 (layer 0), a solid on layer 10 at
// 10 and a solid on layer 0 at 15.
class QueryScene : public ::testing::Test {
 protected:
  // Each box is 2 wide, so the faces towards the origin are at z = 4, 9 and 14. The expected
  // distances in the tables come from these.
  void SetUp() override {
    PhysicsTest::Box("Trigger", Vec3(0, 0, 5), Vec3(2), true);
    PhysicsTest::Box("Barrier", Vec3(0, 0, 10), Vec3(2), false, kBarrier);
    PhysicsTest::Box("Wall", Vec3(0, 0, 15), Vec3(2));
  }
  Runtime rt;
};

// When expected is null the test returns early and distance isn't read.
struct RayCase {
  const char* name;
  std::uint32_t mask;
  QueryTriggerInteraction qti;
  bool globalHitsTriggers;
  const char* expected;  // nullptr: no hit
  float distance;
};

class RaycastCases : public QueryScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCases, FirstHitHonoursMaskAndTriggerHandling) {
  const RayCase& c = GetParam();
  // The switch is global state, so each row sets it before casting instead of relying on what an
  // earlier test left there. It matters to the rows that pass UseGlobal; Ignore and Collide must
  // override it.
  Physics::queriesHitTriggers = c.globalHitsTriggers;
  RaycastHit hit;
  const bool found = Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.0f, c.mask, c.qti);
  if (!c.expected) {
    EXPECT_FALSE(found);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.collider->sceneObject()->name, c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  // The ray starts at the origin and runs along +z with unit length, so the z of the hit point
  // equals the distance. The normal faces back towards the ray's start.
  EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit.transform, hit.collider->transform());
}

const std::uint32_t kAll = Physics::kAllLayers;
// Bit n of a mask stands for layer n, so this selects layer 10 alone, and the mask 1 below selects
// layer 0.
const std::uint32_t kBarrierMask = 1u << kBarrier;
const std::uint32_t kDefaultMask = 1u;

// The rows vary one thing at a time. DefaultMaskSkipsBarrier, for example, leaves bit 10 clear and
// ignores triggers, so the ray passes the faces at 4 and 9 and stops at the wall at 14. EmptyMask
// selects no layer and must find nothing, even with triggers included.
INSTANTIATE_TEST_SUITE_P(
    Table, RaycastCases,
    ::testing::Values(RayCase{"GlobalOnHitsTrigger", kAll, QueryTriggerInteraction::UseGlobal, true,
                              "Trigger", 4},
                      RayCase{"GlobalOffSkipsTrigger", kAll, QueryTriggerInteraction::UseGlobal,
                              false, "Barrier", 9},
                      RayCase{"IgnoreSkipsTrigger", kAll, QueryTriggerInteraction::Ignore, true,
                              "Barrier", 9},
                      RayCase{"CollideHitsTriggerDespiteGlobal", kAll,
                              QueryTriggerInteraction::Collide, false, "Trigger", 4},
                      RayCase{"BarrierMaskOnly", kBarrierMask, QueryTriggerInteraction::Collide,
                              true, "Barrier", 9},
                      RayCase{"DefaultMaskSkipsBarrier", kDefaultMask,
                              QueryTriggerInteraction::Ignore, true, "Wall", 14},
                      RayCase{"EmptyMask", 0, QueryTriggerInteraction::Collide, true, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryScene, RaycastStopsAtMaxDistance) {
  // The barrier's near face is at 9, so a reach of 8.5 falls short and 9.5 is enough.
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 8.5f, kBarrierMask));
  EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 9.5f, kBarrierMask));
}

TEST_F(QueryScene, RaycastAllIsSortedByDistance) {
  // The ray comes from the far side and meets the faces at z = 16, 11 and 6, which are 14, 19 and
  // 24 away. That is the reverse of the order in which SetUp creates the boxes, so creation order
  // can't pass for sorting.
  auto hits = Physics::RaycastAll(Vec3(0, 0, 30), Vec3(0, 0, -1), 100.0f, kAll,
                                  QueryTriggerInteraction::Collide);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->sceneObject()->name, "Wall");
  EXPECT_EQ(hits[1].collider->sceneObject()->name, "Barrier");
  EXPECT_EQ(hits[2].collider->sceneObject()->name, "Trigger");
  EXPECT_LT(hits[0].distance, hits[1].distance);
  auto solid = Physics::RaycastAll(Vec3(0, 0, 30), Vec3(0, 0, -1), 100.0f, kAll,
                                   QueryTriggerInteraction::Ignore);
  EXPECT_EQ(solid.size(), 2u);
}

TEST_F(QueryScene, QueriesSeeCollidersMovedThisFrame) {
  SceneObject* wall = SceneObject::Find("Wall");
  wall->transform()->SetPosition(Vec3(0, 0, 2));  // no step in between
  RaycastHit hit;
  ASSERT_TRUE(
      Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.0f, kAll, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->sceneObject()->name, "Wall");
  // The wall is now centred at z = 2 with its near face at 1.
  EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
}

TEST_F(QueryScene, DisabledColliderIsNotHit) {
  SceneObject::Find("Barrier")->GetComponent<BoxCollider>()->SetEnabled(false);
  // The mask admits only the barrier's layer, so a miss means the barrier itself is gone and not
  // that another box was hit instead.
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, kBarrierMask));
}

struct OverlapCase {
  const char* name;
  Vec3 center;
  float radius;
  std::uint32_t mask;
  QueryTriggerInteraction qti;
  std::vector<std::string> expected;
};

class OverlapSphereCases : public QueryScene, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapSphereCases, FindsWhatTouchesTheSphere) {
  const OverlapCase& c = GetParam();
  std::vector<std::string> names;
  for (Collider* col : Physics::OverlapSphere(c.center, c.radius, c.mask, c.qti))
    names.push_back(col->sceneObject()->name);
  // Both lists are sorted because the order of overlap results isn't part of what is tested.
  std::sort(names.begin(), names.end());
  auto expected = c.expected;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  // CheckSphere has to agree with OverlapSphere on whether there is anything at all, including the
  // empty row.
  EXPECT_EQ(Physics::CheckSphere(c.center, c.radius, c.mask, c.qti), !expected.empty());
}

// A sphere of 6.5 around z = 10 reaches from 3.5 to 16.5 and so touches all three boxes. The last
// two rows sit in the middle of the gap between the trigger's back at 6 and the barrier's front at
// 9, 1.5 from each: a radius of 1.4 touches neither and 1.6 touches both.
INSTANTIATE_TEST_SUITE_P(Table, OverlapSphereCases,
                         ::testing::Values(OverlapCase{"CoversAll",
                                                       Vec3(0, 0, 10),
                                                       6.5f,
                                                       kAll,
                                                       QueryTriggerInteraction::UseGlobal,
                                                       {"Trigger", "Barrier", "Wall"}},
                                           OverlapCase{"IgnoreTriggers",
                                                       Vec3(0, 0, 10),
                                                       6.5f,
                                                       kAll,
                                                       QueryTriggerInteraction::Ignore,
                                                       {"Barrier", "Wall"}},
                                           OverlapCase{"BarrierLayer",
                                                       Vec3(0, 0, 10),
                                                       6.5f,
                                                       kBarrierMask,
                                                       QueryTriggerInteraction::Collide,
                                                       {"Barrier"}},
                                           OverlapCase{"JustShort",
                                                       Vec3(0, 0, 7.5f),
                                                       1.4f,
                                                       kAll,
                                                       QueryTriggerInteraction::Collide,
                                                       {}},
                                           OverlapCase{"JustTouching",
                                                       Vec3(0, 0, 7.5f),
                                                       1.6f,
                                                       kAll,
                                                       QueryTriggerInteraction::Collide,
                                                       {"Trigger", "Barrier"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryScene, OverlapBoxHonoursOrientation) {
  // A thin box between the trigger and the barrier, long along z only when turned.
  const Vec3 half(3.0f, 0.2f, 0.2f);
  EXPECT_TRUE(Physics::OverlapBox(Vec3(0, 0, 7.5f), half, Quat(1, 0, 0, 0), kAll).empty());
  const Quat turned = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  // The count of 2 includes the trigger, so the default trigger handling has to let triggers
  // through here.
  EXPECT_EQ(Physics::OverlapBox(Vec3(0, 0, 7.5f), half, turned, kAll).size(), 2u);
  EXPECT_TRUE(Physics::CheckBox(Vec3(0, 0, 7.5f), half, turned, kBarrierMask));
}

TEST(Query, CompoundChildReportsItsColliderAndBody) {
  Runtime rt;
  auto* root = SceneObject::Create("Body");
  auto* rb = root->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  auto* arm = PhysicsTest::Box("Arm", Vec3(3, 0, 0), Vec3(1));
  // The body stands unturned at the origin, so the arm's place relative to it is the same as its
  // place in the world.
  arm->transform()->SetParent(root->transform());
  auto* head = PhysicsTest::Sphere("Head", Vec3(-3, 0, 0), 0.5f, false, kBarrier);
  head->transform()->SetParent(root->transform());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(3, 0, -5), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider->sceneObject(), arm);
  // The hit names the child as collider but the parent's Rigidbody as body, since the arm has none
  // of its own.
  EXPECT_EQ(hit.rigidbody, rb);
  // The head is on layer 10 and the mask selects layer 0.
  EXPECT_FALSE(Physics::Raycast(Vec3(-3, 0, -5), Vec3(0, 0, 1), 100.0f, kDefaultMask))
      << "the layer of the child collider counts, not the body's";
  // The compound moves with its body.
  root->transform()->SetPosition(Vec3(0, 5, 0));
  // The arm has gone up with the body, so its old place must be empty and y = 5 occupied, with no
  // frame run in between.
  EXPECT_FALSE(Physics::Raycast(Vec3(3, 0, -5), Vec3(0, 0, 1), 100.0f));
  EXPECT_TRUE(Physics::Raycast(Vec3(3, 5, -5), Vec3(0, 0, 1), 100.0f));
}

TEST(Query, ScaledShapesAndClosestPoint) {
  Runtime rt;
  auto* o = PhysicsTest::Box("Box", Vec3(0), Vec3(1));
  // The scale stretches the half width along x from 0.5 to 2, so the point at 1.9 is inside only
  // if the scale is applied.
  o->transform()->SetLocalScale(Vec3(4, 1, 1));
  auto* box = o->GetComponent<BoxCollider>();
  EXPECT_TRUE(Physics::CheckSphere(Vec3(1.9f, 0, 0), 0.05f));
  const Bounds b = box->bounds();
  EXPECT_NEAR(b.extents.x, 2.0f, 0.05f);
  EXPECT_NEAR(b.extents.y, 0.5f, 0.05f);
  // A point outside is clamped on each axis: (5, 3, 0) becomes (2, 0.5, 0). A point already inside
  // comes back unchanged.
  const Vec3 p = box->ClosestPoint(Vec3(5, 3, 0));
  EXPECT_NEAR(p.x, 2.0f, 1e-4f);
  EXPECT_NEAR(p.y, 0.5f, 1e-4f);
  EXPECT_EQ(box->ClosestPoint(Vec3(0.5f, 0, 0)), Vec3(0.5f, 0, 0));
}

TEST(Query, SphereCastFindsTheFirstSolid) {
  Runtime rt;
  PhysicsTest::Box("Near", Vec3(1.2f, 0, 5), Vec3(1));
  PhysicsTest::Box("Far", Vec3(0, 0, 9), Vec3(1));
  RaycastHit hit;
  // The near box starts at x = 0.7, beside the path: a sphere of radius 0.8 catches it, one of 0.1
  // passes by.
  ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.8f, Vec3(0, 0, 1), hit, 20.0f));
  EXPECT_EQ(hit.collider->sceneObject()->name, "Near");
  ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.1f, Vec3(0, 0, 1), hit, 20.0f));
  EXPECT_EQ(hit.collider->sceneObject()->name, "Far");
  // The distance is how far the sphere's centre travels: the far box's face is at 8.5, less the
  // radius 0.1.
  EXPECT_NEAR(hit.distance, 8.4f, 0.05f);
}

}  // namespace

namespace {

TEST(Query, ReparentedColliderJoinsTheNewBody) {
  Runtime rt;
  auto* carrier = SceneObject::Create("Carrier");
  auto* rb = carrier->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  auto* crate = PhysicsTest::Box("Crate", Vec3(0, 0, 5), Vec3(1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
  crate->transform()->SetParent(carrier->transform());
  // The frame lets the simulation take up the new parent before the hit is asked for its body.
  rt.Frame(0.02f);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.rigidbody, rb);
  // Only the Rigidbody component is destroyed; the carrier and the crate stay, so the ray must
  // still hit the crate but report no body.
  Destroy(rb);
  rt.Frame(0.02f);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.rigidbody, nullptr) << "without its body the collider is scenery again";
}

}  // namespace

namespace {

TEST(Query, ShapeSettingsChangedInPlaceApplyFromTheNextStep) {
  Runtime rt;
  auto* o = PhysicsTest::Sphere("Ball", Vec3(0), 0.5f);
  EXPECT_FALSE(Physics::CheckSphere(Vec3(2, 0, 0), 0.1f));
  // At first the ball ends at 0.5, well short of the probe around x = 2; with a radius of 3 it
  // contains it. The two queries after the frame tell the changes apart: a hit with Collide proves
  // the new radius, and a miss with Ignore proves it became a trigger.
  o->GetComponent<SphereCollider>()->radius = 3.0f;
  o->GetComponent<SphereCollider>()->isTrigger = true;
  rt.Frame(0.02f);
  EXPECT_TRUE(Physics::CheckSphere(Vec3(2, 0, 0), 0.1f, Physics::kAllLayers,
                                   QueryTriggerInteraction::Collide));
  EXPECT_FALSE(Physics::CheckSphere(Vec3(2, 0, 0), 0.1f, Physics::kAllLayers,
                                    QueryTriggerInteraction::Ignore));
}

}  // namespace

namespace {

// A query syncs the simulation with the scene only when something may have
// changed since the one before; each change below must still be seen by the
// next query of the same frame.
struct ChangeCase {
  const char* name;
  // A plain function pointer takes only lambdas without captures, so the changes look up their
  // objects by name.
  void (*change)();
  float distance;  // of the first solid hit along +z from the origin; 0: none
};

class QueryAfterChange : public ::testing::TestWithParam<ChangeCase> {
 protected:
  void SetUp() override {
    auto* holder = SceneObject::Create("Holder");
    auto* wall = PhysicsTest::Box("Wall", Vec3(0, 0, 10), Vec3(2));
    wall->transform()->SetParent(holder->transform());
    auto* body = wall->AddComponent<Rigidbody>();
    body->isKinematic = true;
    // This frame takes the wall into the simulation before the first query, so each row tests a
    // change to a known scene and not its first setup. The wall's near face is then at z = 9.
    rt.Frame(0.02f);
  }
  Runtime rt;
};

float FirstSolidDistance() {
  RaycastHit hit;
  if (!Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.0f, Physics::kAllLayers,
                        QueryTriggerInteraction::Ignore))
    return 0;
  // Zero can stand for no hit because the solids in these scenes lie ahead of the origin, so a
  // real hit is at least 2 away.
  return hit.distance;
}

TEST_P(QueryAfterChange, NextQueryOfTheFrameSeesIt) {
  ASSERT_NEAR(FirstSolidDistance(), 9.0f, 1e-3f);
  // The repeated query leaves the simulation already in step with the scene when the change comes.
  // A change that goes unnoticed would then give the old 9 again.
  ASSERT_NEAR(FirstSolidDistance(), 9.0f, 1e-3f);  // nothing changed in between
  GetParam().change();
  EXPECT_NEAR(FirstSolidDistance(), GetParam().distance, 1e-3f);
}

// Each distance is the near face after the change. Moving the holder to z = -2 brings the wall's
// centre to 8 and its face to 7; tripling the depth makes the half depth 3, and 10 - 3 is 7 as
// well. Disabling the collider leaves nothing to hit, hence 0.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryAfterChange,
    ::testing::Values(
        ChangeCase{"MovedTransform",
                   [] { SceneObject::Find("Wall")->transform()->SetPosition(Vec3(0, 0, 6)); }, 5},
        ChangeCase{"MovedParent",
                   [] { SceneObject::Find("Holder")->transform()->SetPosition(Vec3(0, 0, -2)); },
                   7},
        ChangeCase{"MovedParentAgainAfterAQuery",
                   [] {
                     Transform* holder = SceneObject::Find("Holder")->transform();
                     holder->SetPosition(Vec3(0, 0, -2));
                     // The result is dropped; the query is there to use up the first move, so that
                     // the second move of the same transform has to be noticed afresh. Missing it
                     // would give 7 instead of 5.
                     FirstSolidDistance();
                     holder->SetPosition(Vec3(0, 0, -4));
                   },
                   5},
        ChangeCase{"MovePositionOfTheBody",
                   [] {
                     // The target has to count at once, without waiting for a step: centre 4 less
                     // half the depth gives 3.
                     SceneObject::Find("Wall")->GetComponent<Rigidbody>()->MovePosition(
                         Vec3(0, 0, 4));
                   },
                   3},
        ChangeCase{"ScaledCollider",
                   [] { SceneObject::Find("Wall")->transform()->SetLocalScale(Vec3(1, 1, 3)); }, 7},
        ChangeCase{"NewColliderInFront", [] { PhysicsTest::Box("Near", Vec3(0, 0, 3), Vec3(2)); },
                   2},
        ChangeCase{
            "ColliderDisabled",
            [] { SceneObject::Find("Wall")->GetComponent<BoxCollider>()->SetEnabled(false); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
