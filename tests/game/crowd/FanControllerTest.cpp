// A fan's life before and after the level starts: waking by the star's
// approach, which behaviour it runs, the default chase, the hand-overs of
// the waiter and the zigzag runner, and going limp.
#include <algorithm>

#include "Z_External/KorvaneFramework/character/RiggedCharacter.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "tests/game/crowd/CrowdRig.h"

namespace crowd_test {
namespace {

using Fan = CrowdRig;

// The star is 10 away and the activation distance is the rig's default 100, so distance alone
// would wake this fan; the missing level start is what holds it.
TEST_F(Fan, NothingHappensBeforeTheLevelStarts) {
  BuildMesh();
  PutStar({0, 0, 0});
  auto* fan = AddFan({0, 0, 10});
  rt->Frames(30);
  EXPECT_FALSE(fan->levelStarted);
  EXPECT_FALSE(fan->isActive);
  ExpectFlat(fan->transform()->position(), {0, 0, 10}, 0.05f);
}

TEST_F(Fan, WakesWhenTheStarComesWithinActivationDistance) {
  BuildMesh();
  const struct {
    float activationDistance;
    // With distance 12 the gap of 10 is already inside, so the fan wakes at once. With 8 the star
    // must walk: at z = 2 the gap is 8 and the fan still sleeps, at z = 2.5 it is 7.5 and the fan
    // wakes.
    float starZWhenAwake;  // the star walks from z = 0 towards the fan at z = 10
  } cases[] = {{12, 0}, {8, 2.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.activationDistance);
    PutStar({0, 0, 0});
    auto* fan = AddFan({0, 0, 10}, Kind::Default, c.activationDistance);
    rt->Frame();
    // Dispatched again for each case, because the fan is new and its levelStarted begins as false.
    StartLevel();
    rt->Frame();
    EXPECT_EQ(fan->isActive, c.starZWhenAwake == 0) << "on the first frame after the start";
    // Skipped when the fan is already awake. The limit of 5 ends the walk if it never wakes, and
    // the check after the loop then reports it.
    for (float z = 0.5f; !fan->isActive && z <= 5; z += 0.5f) {
      PutStar({0, 0, z});
      rt->Frame();
      if (fan->isActive) {
        EXPECT_FLOAT_EQ(z, c.starZWhenAwake);
      }
    }
    EXPECT_TRUE(fan->isActive);
    // Removed at once, so that the next case's fan has the same spot to itself.
    Engine::DestroyImmediate(fan->sceneObject());
  }
}

TEST_F(Fan, FansBehindTheStarWakeAtOnce) {
  BuildMesh();
  PutStar({0, 0, 20});
  // The fan is 15 behind the star with an activation distance of only 0.5, so being near cannot be
  // what wakes it.
  auto* fan = AddFan({0, 0, 5}, Kind::Default, 0.5f);
  rt->Frame();
  StartLevel();
  rt->Frame();
  EXPECT_TRUE(fan->isActive);
}

TEST_F(Fan, FirstMoveComesTheFrameAfterActivation) {
  BuildMesh();
  // The star stands away from the origin so that an untouched destination, still zero, can be told
  // from one aimed at her.
  PutStar({0, 0, 3});
  auto* fan = AddFan({0, 0, 10});
  auto* chase = fan->GetComponent<CrowdBehaviourDefault>();
  rt->Frame();
  StartLevel();
  rt->Frame();
  ASSERT_TRUE(fan->isActive);
  EXPECT_FALSE(fan->agent->hasPath() || fan->agent->pathPending()) << "moved on activation";
  ExpectVec(chase->currentDestination, {0, 0, 0});
  rt->Frame();
  ExpectVec(chase->currentDestination, {0, 0, 3});
}

TEST_F(Fan, ChosenBehaviour) {
  const struct {
    const char* name;
    // Waiter comes before ZigZag in the table because the loop below adds them in that order, and
    // expectedIndex depends on it.
    std::vector<Kind> extra;  // behaviours added after the default one
    int expectedIndex;        // into the object's behaviours, in component order
  } cases[] = {
      {"default alone", {}, 0},
      {"default and zigzag", {Kind::ZigZag}, 1},
      {"default, waiter and zigzag: the last non-default", {Kind::Waiter, Kind::ZigZag}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = SceneObject::Create("Fan");
    o->AddComponent<Engine::NavMeshAgent>();
    o->AddComponent<CrowdBehaviourDefault>();
    for (Kind k : c.extra) {
      if (k == Kind::ZigZag) o->AddComponent<CrowdBehaviourZigZag>();
      if (k == Kind::Waiter) o->AddComponent<CrowdBehaviourWaiter>();
    }
    auto* controller = o->AddComponent<CrowdCharacterController>();
    const auto all = o->GetComponents<ICrowdBehaviour>();
    // The choice is made while the controller is being added, so the behaviours must already be on
    // the object; no frame is needed.
    EXPECT_EQ(controller->currentBehaviour.Get(), all[c.expectedIndex]);
    Engine::DestroyImmediate(o);
  }
  // A non-default behaviour listed before the default one still wins.
  SceneObject* o = SceneObject::Create("Fan");
  auto* zig = o->AddComponent<CrowdBehaviourZigZag>();
  o->AddComponent<CrowdBehaviourDefault>();
  EXPECT_EQ(o->AddComponent<CrowdCharacterController>()->currentBehaviour.Get(), zig);
}

TEST_F(Fan, WithoutBehaviourItIsReported) {
  Engine::LogCapture cap;
  SceneObject* o = SceneObject::Create("Bare");
  auto* controller = o->AddComponent<CrowdCharacterController>();
  EXPECT_FALSE(controller->currentBehaviour);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "no crowd behaviour"));
  // Both flags are set by hand to skip the start event and the wake-up, so the frames below run an
  // active fan that has no behaviour.
  controller->levelStarted = true;
  controller->isActive = true;
  rt->Frames(2);  // nothing to move, nothing breaks
}

TEST_F(Fan, DefaultChaseReaimsByItsEstimate) {
  BuildMesh();
  // Near the star the aim is measured from her, so an estimate beyond the
  // re-aim distance re-aims every frame; a far fan re-aims once the aim
  // itself has moved that far.
  const struct {
    float estimate;
    float fanZ;
    // With the star at 5 and an estimate of 3 the aim is 8. After her step to 5.5 the near fan
    // re-aims to 8.5 and the far one keeps 8. With an estimate of 0 the aim stays at 5, as 0.5 is
    // too small a change.
    float afterSmallStep;  // the aim's z once the star moved 0.5 between two frames
  } cases[] = {{3, 12, 8.5f}, {0, 12, 5.0f}, {3, 30, 8.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.estimate << " from z " << c.fanZ);
    PutStar({0, 0, 5});
    auto* fan = AddFan({0, 0, c.fanZ});
    auto* chase = fan->GetComponent<CrowdBehaviourDefault>();
    chase->starMovementDistanceEstimate = c.estimate;
    rt->Frame();
    StartLevel();
    // Two frames, because the first one activates the fan and the second makes the first move.
    rt->Frames(2);
    ExpectVec(chase->currentDestination, {0, 0, 5 + c.estimate});
    PutStar({0, 0, 5.5f});
    rt->Frame();
    ExpectVec(chase->currentDestination, {0, 0, c.afterSmallStep});
    // The star is now 1.5 past her first place, which is enough to re-aim in all three cases: to
    // 9.5 with an estimate of 3, to 6.5 with 0.
    PutStar({0, 0, 6.5f});
    rt->Frame();
    ExpectVec(chase->currentDestination, {0, 0, 6.5f + c.estimate});
    Engine::DestroyImmediate(fan->sceneObject());
  }
}

// The switch has two thresholds with a gap between them, so a fan hovering around one distance
// does not flip back and forth. At 13 the answer depends on where the fan came from: low detail
// after 25, full detail after 10.
TEST_F(Fan, AgentRunsAtLowDetailFarFromTheStarOnly) {
  BuildMesh();
  PutStar({0, 0, 5});
  auto* fan = AddFan({0, 0, 30});
  rt->Frame();
  EXPECT_TRUE(fan->agent->lowDetail()) << "25 m from the star";
  PutStar({0, 0, 17});
  rt->Frame();
  EXPECT_TRUE(fan->agent->lowDetail()) << "13 m away it keeps what it had";
  PutStar({0, 0, 20});
  rt->Frame();
  EXPECT_FALSE(fan->agent->lowDetail()) << "10 m from the star";
  PutStar({0, 0, 17});
  rt->Frame();
  EXPECT_FALSE(fan->agent->lowDetail()) << "13 m away again: no switch back yet";
}

TEST_F(Fan, DefaultChaseReachesTheStar) {
  BuildMesh();
  PutStar({0, 0, 20});
  // The fan starts about 15 behind the star and runs along +z. The 600 frames are a ceiling;
  // RunUntil ends sooner once the fan is within 1.2 on the ground.
  auto* fan = AddFan({2, 0, 5});
  rt->Frame();
  StartLevel();
  ASSERT_TRUE(rt->RunUntil(
      [&] {
        return Flat(fan->transform()->position(), {0, 0, 20}) < 1.2f;
      },
      600));
}

TEST_F(Fan, NearTheStarWaiterAndZigzagHandOverBeforeTheStartClimberWaits) {
  BuildMesh();
  PutStar({0, 0, 10});
  // Waiter and zigzag runner are sqrt(1 + 4), about 2.2, from the star and inside their radius of
  // 5. The far waiter is 30 away. The climber is about 4.5 away but has a detection radius of 0.5.
  auto* waiter = AddFan({1, 0, 12}, Kind::Waiter);
  auto* zig = AddFan({-1, 0, 12}, Kind::ZigZag);
  auto* farWaiter = AddFan({0, 0, 40}, Kind::Waiter);
  auto* climber = AddFan({-4, 0, 12}, Kind::Climber);
  rt->Frames(3);
  for (auto* fan : {waiter, zig}) {
    EXPECT_EQ(fan->currentBehaviour.Get(), fan->GetComponent<CrowdBehaviourDefault>());
    // The special behaviour is taken off the object on hand-over, leaving the default one; the
    // agent is switched on and released although the level has not started.
    EXPECT_EQ(fan->GetComponents<ICrowdBehaviour>().size(), 1u);
    EXPECT_TRUE(fan->agent->IsEnabled());
    EXPECT_FALSE(fan->agent->isStopped());
  }
  EXPECT_NE(farWaiter->GetComponent<CrowdBehaviourWaiter>(), nullptr);
  EXPECT_FALSE(farWaiter->agent->IsEnabled());
  EXPECT_EQ(climber->GetComponent<CrowdBehaviourClimb>()->state, CrowdBehaviourClimb::waiting);
  rt->Frames(30);
  ExpectFlat(zig->transform()->position(), {-1, 0, 12}, 0.05f);  // nothing moves yet

  // The handed-over runner then chases like any other fan.
  StartLevel();
  rt->Frames(60);
  EXPECT_LT(Flat(zig->transform()->position(), {0, 0, 10}), 1.5f);
  EXPECT_LT(Flat(waiter->transform()->position(), {0, 0, 10}), 1.5f);
}

TEST_F(Fan, WaiterStandsUntilTheStarIsNear) {
  BuildMesh();
  PutStar({0, 0, 0});
  auto* fan = AddFan({0, 0, 20}, Kind::Waiter);
  rt->Frame();
  StartLevel();
  rt->Frames(60);
  // Active and still standing: the activation distance of 100 covers the gap of 20, but the
  // waiter's own radius of 5 does not.
  EXPECT_TRUE(fan->isActive);
  ExpectFlat(fan->transform()->position(), {0, 0, 20}, 0.01f);
  // The gap is now 4, inside the radius of 5, so the waiter hands over to the default chase.
  PutStar({0, 0, 16});
  rt->Frames(2);
  EXPECT_EQ(fan->currentBehaviour.Get(), fan->GetComponent<CrowdBehaviourDefault>());
  rt->Frames(30);
  EXPECT_LT(fan->transform()->position().z, 19.5f);
}

TEST_F(Fan, ZigzagWithoutBarrierHeadsForTheOrigin) {
  BuildMesh();
  PutStar({0, 0, 0});
  auto* fan = AddFan({2, 0, 60}, Kind::ZigZag);
  rt->Frame();
  auto* zig = fan->GetComponent<CrowdBehaviourZigZag>();
  ExpectVec(zig->destination, {0, 0, 0});
  // The destination is set before the level starts, but the agent is kept stopped, so having a
  // path does not yet mean running.
  EXPECT_TRUE(fan->agent->isStopped()) << "held until the fan is active";
}

TEST_F(Fan, ZigzagRunsToTheBarrierAheadAndTurnsThere) {
  BuildMesh();
  PutStar({0, 0, 0});
  // Each box is 1 wide and centred 5.5 from the middle, so the inner faces lie at x = -5 and x =
  // 5.
  AddBarrier({-5.5f, 0.5f, 60}, {1, 1, 120});
  AddBarrier({5.5f, 0.5f, 60}, {1, 1, 120});
  auto* fan = AddFan({0, 0, 60}, Kind::ZigZag);
  rt->Frame();
  auto* zig = fan->GetComponent<CrowdBehaviourZigZag>();
  // Diagonal (1, 0, -1) from 0.2 up hits the right barrier's face at x = 5.
  EXPECT_NEAR(zig->destination.x, 5 - 0.5f / std::sqrt(2.0f), 0.25f);
  // From (0, 60) the diagonal meets the face at x = 5, z = 55. The destination is 0.5 back along
  // it, about 0.35 on each axis, which gives roughly x = 4.65 and z = 55.35.
  EXPECT_NEAR(zig->destination.z, 55 + 0.5f / std::sqrt(2.0f), 0.25f);
  StartLevel();
  // The rig starts deviation at 1, so a negative value marks the turn to the other side.
  ASSERT_TRUE(rt->RunUntil([&] { return zig->deviation < 0; }, 600)) << "never turned";
  EXPECT_GT(fan->transform()->position().x, 5 - CrowdBehaviourZigZag::kSideProbeLength - 0.3f);
  EXPECT_LT(zig->destination.x, 0) << "the next leg heads for the left barrier";
  EXPECT_FALSE(fan->agent->isStopped());
}

// A minimal rig: the fan's own kinematic body plus one limb body.
class LimpFan : public CrowdRig {
 protected:
  // The limb is built in the callback, which runs before the controller is added, so the
  // controller finds its body among the fan's. The rig comes after the controller and is therefore
  // assigned by hand, with the root body on its ignore list.
  CrowdCharacterController* RiggedFan() {
    auto* fan = AddFan({0, 0, 10}, Kind::Default, 100, [&](SceneObject* o) {
      limb = SceneObject::Create("Limb");
      limb->transform()->SetParent(o->transform(), false);
      limb->transform()->SetLocalPosition({0, 1, 0});
      limbBody = limb->AddComponent<Engine::Rigidbody>();
      // The limb begins kinematic, so forces do not move it until the fan goes limp.
      limbBody->isKinematic = true;
      limb->AddComponent<Engine::CapsuleCollider>()->radius = 0.1f;
    });
    rig = fan->sceneObject()->AddComponent<Korvane::Character::RiggedCharacter>();
    rig->ignoreRigidbodyAsCharacterPart.emplace_back(fan->GetComponent<Engine::Rigidbody>());
    fan->riggedCharacter = rig;
    return fan;
  }
  SceneObject* limb = nullptr;
  Engine::Rigidbody* limbBody = nullptr;
  Korvane::Character::RiggedCharacter* rig = nullptr;
};

TEST_F(LimpFan, RagdollStopsAndRemovesTheAgentAndTheBehaviour) {
  BuildMesh();
  PutStar({0, 0, 0});
  auto* fan = RiggedFan();
  rt->Frame();
  StartLevel();
  rt->Frames(3);
  ASSERT_FALSE(fan->IsRagdoll());
  fan->ActivateRagdoll(true);
  EXPECT_TRUE(fan->IsRagdoll());
  EXPECT_FALSE(fan->GetComponent<Engine::Collider>()->IsEnabled());
  // The ragdoll flag and the collider change within the call; the agent and the behaviours are
  // checked only after a frame has passed.
  rt->Frame();
  EXPECT_EQ(fan->GetComponent<Engine::NavMeshAgent>(), nullptr);
  EXPECT_TRUE(fan->GetComponents<ICrowdBehaviour>().empty());
  EXPECT_FALSE(fan->currentBehaviour);
  EXPECT_TRUE(fan->agent.IsDestroyed());
  rt->Frames(3);  // an active fan without behaviour or agent keeps running safely

  // Standing up again clears the flag and switches the root collider back on.
  fan->ActivateRagdoll(false);
  EXPECT_FALSE(fan->IsRagdoll());
  EXPECT_TRUE(fan->GetComponent<Engine::Collider>()->IsEnabled());
}

TEST_F(LimpFan, BumpPushesEveryBodyOfTheFan) {
  BuildMesh();
  auto* fan = RiggedFan();
  rt->Frame();
  ASSERT_EQ(fan->bodyPartRb.size(), 2u) << "own body and limb";
  fan->ActivateRagdoll(true);
  rt->Frame();
  fan->Bump({1, 0, 0}, 5, Engine::ForceMode::VelocityChange);
  rt->Frames(3);
  // A kinematic limb would not pick up speed from a push, so this also shows that going limp had
  // released it.
  EXPECT_GT(limbBody->velocity().x, 1);
}

}  // namespace
}  // namespace crowd_test
