// The shipped fan, spectator and formation templates load, carry what the
// crowd needs, and behave: each variant runs its behaviour, a fan from the
// template goes limp, formations fill from their templates.
#include "Z_External/KorvaneFramework/character/RiggedCharacter.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "game/Formation.h"
#include "game/PublicCharacterController.h"
#include "tests/game/crowd/CrowdRig.h"

namespace crowd_test {
namespace {

class Templates : public CrowdRig {
 protected:
  SceneObject* Load(const std::string& path, Vec3 at) {
    std::vector<std::string> errors;
    SceneObject* source = Engine::SceneFile::LoadTemplate(path, errors);
    EXPECT_NE(source, nullptr) << path << ": " << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(errors.empty()) << errors.front();
    return source ? Engine::Instantiate(source, at, Engine::Quat(1, 0, 0, 0)) : nullptr;
  }
};

TEST_F(Templates, FanVariantsRunTheirBehaviour) {
  BuildMesh();
  PutStar({0, 0, 0});
  const struct {
    const char* path;
    const std::type_info& behaviour;
    bool agentEnabled;
  } cases[] = {
      {"templates/Fan.json", typeid(CrowdBehaviourDefault), true},
      {"templates/FanWaiter.json", typeid(CrowdBehaviourWaiter), false},
      {"templates/FanZigZag.json", typeid(CrowdBehaviourZigZag), true},
      {"templates/FanClimber.json", typeid(CrowdBehaviourClimb), false},
  };
  float x = -3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Engine::LogCapture cap;
    SceneObject* fan = Load(c.path, {x, 0, 30});
    x += 2;
    ASSERT_NE(fan, nullptr);
    auto* controller = fan->GetComponent<CrowdCharacterController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->currentBehaviour);
    EXPECT_EQ(typeid(*controller->currentBehaviour.Get()), c.behaviour);
    EXPECT_EQ(controller->agent->IsEnabled(), c.agentEnabled);
    EXPECT_TRUE(controller->riggedCharacter);
    EXPECT_GT(controller->bodyPartRb.size(), 5u);
    EXPECT_NE(fan->GetComponentInChildren<Engine::MeshRenderer>(), nullptr) << "no shirt";
    rt->Frame();
    EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u);
    EXPECT_FALSE(controller->riggedCharacter->BodyParts().empty());
  }
}

TEST_F(Templates, TemplateFanChasesAndGoesLimp) {
  BuildMesh();
  PutStar({0, 0, 5});
  SceneObject* fan = Load("templates/Fan.json", {1, 0, 15});
  auto* controller = fan->GetComponent<CrowdCharacterController>();
  rt->Frame();
  StartLevel();
  rt->Frames(60);
  EXPECT_LT(fan->transform()->position().z, 13) << "the fan did not run at the star";
  EXPECT_GT(controller->animator->GetFloat("Speed"), 0.5f);
  controller->ActivateRagdoll(true);
  EXPECT_TRUE(controller->IsRagdoll());
  EXPECT_FALSE(fan->GetComponent<Engine::Collider>()->IsEnabled());
  rt->Frame();
  EXPECT_EQ(fan->GetComponent<Engine::NavMeshAgent>(), nullptr);
  for (const auto& part : controller->riggedCharacter->BodyParts())
    EXPECT_FALSE(part->rigidbody()->isKinematic);
}

TEST_F(Templates, FormationsFillFromTheirTemplates) {
  BuildMesh();
  Engine::Random::InitState(11);
  const struct {
    const char* path;
    std::size_t slots;
  } cases[] = {{"templates/FormationLine.json", 3},
               {"templates/FormationBlock.json", 6},
               {"templates/FormationWedge.json", 5}};
  float z = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SceneObject* o = Load(c.path, {0, 0, z});
    z += 10;
    auto* f = o->GetComponent<Formation>();
    ASSERT_NE(f, nullptr);
    f->PopulateFormation();
    ASSERT_EQ(f->members.size(), c.slots);
    for (const auto& m : f->members) {
      auto* controller = m->GetComponent<CrowdCharacterController>();
      ASSERT_NE(controller, nullptr);
      EXPECT_LT(m->transform()->forward().z, -0.99f) << "members face the star";
    }
  }
}

TEST_F(Templates, SpectatorCheers) {
  SceneObject* s = Load("templates/Spectator.json", {6, 0, 10});
  rt->Frame();
  auto* pc = s->GetComponent<PublicCharacterController>();
  ASSERT_NE(pc, nullptr);
  ASSERT_TRUE(pc->animator);
  rt->Frames(30);
  const auto info = pc->animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_FALSE(info.IsName("Idle"));
}

}  // namespace
}  // namespace crowd_test
