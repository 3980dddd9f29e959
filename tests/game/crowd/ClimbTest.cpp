// A climbing fan beside the carpet: it waits for activation, walks to the
// barrier, climbs it with the climb animation's root motion, walks on until
// it is clear of the barriers and becomes a plain chaser.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "tests/game/crowd/CrowdRig.h"

namespace crowd_test {
namespace {

// Adds a climbing fan and a carpet point at x = 0 to the crowd rig. The animator and climb
// pointers belong to the climber added last.
class Climber : public CrowdRig {
 protected:
  // The crowd humanoid with the fan controller, set up as a climbing fan.
  CrowdCharacterController* AddClimber(Vec3 position) {
    std::vector<std::string> errors;
    SceneObject* source = Engine::SceneFile::LoadTemplate("templates/HumanoidCrowd.json", errors);
    // ASSERT_NE cannot be used here, because it returns void and this method returns a pointer.
    EXPECT_NE(source, nullptr) << (errors.empty() ? "" : errors.front());
    SceneObject* fan = Engine::Instantiate(source, position, Engine::Quat(1, 0, 0, 0));
    animator = fan->GetComponent<Engine::Animator>();
    animator->controller = "animation/Fan.controller.json";
    // The agent starts disabled and the body kinematic; the agent is expected to be on once the
    // fan has become a chaser.
    fan->AddComponent<Engine::NavMeshAgent>()->SetEnabled(false);
    fan->AddComponent<Engine::Rigidbody>()->isKinematic = true;
    auto* capsule = fan->AddComponent<Engine::CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    fan->AddComponent<CrowdBehaviourDefault>();
    climb = fan->AddComponent<CrowdBehaviourClimb>();
    climb->speedToCarpet = 1.5f;
    climb->detectionRadius = 0.5f;
    climb->redCarpet = carpetPoint->transform();
    auto* controller = fan->AddComponent<CrowdCharacterController>();
    // This is far more than the roughly 8.3 between climber and star in the first test, so
    // distance does not keep that fan waiting.
    controller->activationDistance = 100;
    return controller;
  }

  void SetUp() override {
    CrowdRig::SetUp();
    carpetPoint = SceneObject::Create("CarpetPoint");
    carpetPoint->transform()->SetPosition({0, 0, 10});
  }

  SceneObject* carpetPoint = nullptr;
  Engine::Animator* animator = nullptr;
  CrowdBehaviourClimb* climb = nullptr;
};

TEST_F(Climber, ClimbsOverTheBarrierAndBecomesAChaser) {
  BuildMesh();
  PutStar({0, 0, 3});
  AddBarrier({-3, 0.5f, 10}, {0.2f, 1, 20}, 10);
  // Together the two boxes span x from -3.2 to -2.9: this one covers -3.2 to -3.1 and the other
  // -3.1 to -2.9. The fan comes from -4.5, so it meets -3.2 first and is over once past -2.9.
  AddBarrier({-3.15f, 0.5f, 10}, {0.1f, 1, 20}, 9);
  auto* fan = AddClimber({-4.5f, 0, 10});
  // One frame is enough to choose the side and direction and to switch the collider off, even
  // before the level starts.
  rt->Frame();
  EXPECT_EQ(climb->side, CrowdBehaviourClimb::left);
  ExpectVec(climb->startDirection, {1, 0, 0});
  EXPECT_FALSE(fan->GetComponent<Engine::Collider>()->IsEnabled());
  rt->Frames(20);
  EXPECT_EQ(climb->state, CrowdBehaviourClimb::waiting) << "the level has not started";
  ExpectFlat(fan->transform()->position(), {-4.5f, 0, 10}, 1e-3f);

  StartLevel();
  std::vector<CrowdBehaviourClimb::e_climberState> seen{climb->state};
  float highest = 0;
  // The climb component is destroyed when the climb is over. The reference then turns false and
  // ends the loop, whereas the raw climb pointer must not be read any more.
  Engine::Ref<CrowdBehaviourClimb> alive(climb);
  for (int i = 0; i < 900 && alive; ++i) {
    // Sampled before each frame, so the checks below see the pose left by the frame that changed
    // the state. finishedBehaviour must also last until one such sample, or the recorded list
    // would lack its last entry.
    const auto state = alive->state;
    if (state != seen.back()) {
      seen.push_back(state);
      if (state == CrowdBehaviourClimb::climbing) {
        EXPECT_TRUE(animator->applyRootMotion);
        EXPECT_NEAR(fan->transform()->position().x, -3.2f - CrowdBehaviourClimb::kClimbReach, 0.1f)
            << "starts climbing within reach of the climbable face";
      }
      if (state == CrowdBehaviourClimb::finishedClimbing) {
        EXPECT_FALSE(animator->applyRootMotion);
        EXPECT_FLOAT_EQ(fan->transform()->position().y, 0);
      }
    }
    if (state == CrowdBehaviourClimb::climbing) {
      highest = std::max(highest, fan->transform()->position().y);
      // The blend into or out of the clip also counts, since the state name alone need not match
      // during a transition.
      EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Climb") ||
                  animator->IsInTransition(0));
    }
    rt->Frame();
  }
  ASSERT_FALSE(alive) << "the climber never finished";
  const std::vector<CrowdBehaviourClimb::e_climberState> expected{
      CrowdBehaviourClimb::waiting, CrowdBehaviourClimb::movingToCarpet,
      CrowdBehaviourClimb::climbing, CrowdBehaviourClimb::finishedClimbing,
      CrowdBehaviourClimb::finishedBehaviour};
  EXPECT_EQ(seen, expected);
  // The barrier is 1 high, so the fan's origin has to rise above half of that.
  EXPECT_GT(highest, 0.5f) << "the root motion lifts the fan over the barrier";
  EXPECT_GT(fan->transform()->position().x, -2.9f) << "it is past the barrier";
  EXPECT_EQ(fan->currentBehaviour.Get(), fan->GetComponent<CrowdBehaviourDefault>());
  EXPECT_TRUE(fan->agent->IsEnabled());
  EXPECT_TRUE(fan->GetComponent<Engine::Collider>()->IsEnabled());
  rt->Frames(120);
  EXPECT_LT(Flat(fan->transform()->position(), {0, 0, 3}), 1.5f) << "then chases the star";
}

TEST_F(Climber, SideFollowsTheCarpet) {
  const struct {
    float x;
    CrowdBehaviourClimb::e_side side;
    float directionX;
  } cases[] = {{-4, CrowdBehaviourClimb::left, 1}, {4, CrowdBehaviourClimb::right, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    auto* fan = AddClimber({c.x, 0, 10});
    rt->Frame();
    EXPECT_EQ(climb->side, c.side);
    EXPECT_FLOAT_EQ(climb->startDirection.x, c.directionX);
    // Removes this climber at once, so the next case runs without it; AddClimber then replaces the
    // climb pointer.
    Engine::DestroyImmediate(fan->sceneObject());
  }
}

TEST_F(Climber, BodyguardCloseByBringsTheColliderBack) {
  auto* fan = AddClimber({-4, 0, 10});
  rt->Frame();
  ASSERT_FALSE(fan->GetComponent<Engine::Collider>()->IsEnabled());
  SceneObject* guard = SceneObject::Create("Bodyguard");
  // About 1.12 from the climber: 1 along x and 0.5 along z.
  guard->transform()->SetPosition({-3, 0, 10.5f});
  // The controller is disabled and handed over directly, so the guard's position matters and not
  // its own behaviour.
  guard->AddComponent<BodyGuardController>()->SetEnabled(false);
  climb->bodyGuardController = guard->GetComponent<BodyGuardController>();
  rt->Frame();
  EXPECT_TRUE(fan->GetComponent<Engine::Collider>()->IsEnabled());
}

}  // namespace
}  // namespace crowd_test
