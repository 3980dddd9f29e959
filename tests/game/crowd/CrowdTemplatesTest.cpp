// The shipped fan, spectator and formation templates load, carry what the
// crowd needs, and behave: each variant runs its behaviour, a fan from the
// template goes limp (and only then gives the physics its limbs), shirts take
// the level's fan colours, formations fill from their templates.
#include <set>

#include "Z_External/KorvaneFramework/character/RiggedCharacter.h"
#include "Z_External/KorvaneFramework/utils/Environment/ColorSettingsComponent.h"
#include "Z_External/KorvaneFramework/utils/Environment/ColorSetupManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "game/crowd/Formation.h"
#include "game/crowd/PublicCharacterController.h"
#include "tests/game/crowd/CrowdRig.h"

namespace crowd_test {
namespace {

using Korvane::Environment::ColorSettingsComponent;
using Korvane::Environment::ColorSetup;
using Korvane::Environment::ColorSetupManager;

// The two shirts differ in both red and blue, so those two channels are enough to tell which one a
// fan drew.
const Engine::Color kShirtA(0.9f, 0.2f, 0.3f, 1), kShirtB(0.2f, 0.3f, 0.9f, 1);

// These tests load real template files, so the level's shirt colours go into ColorSetupManager
// during set-up. The manager is reached through static calls and its contents would outlive a
// test, which is why it is cleared both before and after one.
class Templates : public CrowdRig {
 protected:
  // The level's colour setup that fan shirts are painted from.
  void SetUp() override {
    CrowdRig::SetUp();
    ColorSetupManager::Clear();
    SceneObject* o = SceneObject::Create("Level");
    // The settings object stays inactive until its colours are filled in, so the component comes
    // alive with the full list and not an empty one.
    o->SetActive(false);
    o->AddComponent<ColorSettingsComponent>()->colors = {
        ColorSetup("FanShirts", {kShirtA, kShirtB}, false)};
    o->SetActive(true);
  }
  void TearDown() override {
    CrowdRig::TearDown();
    ColorSetupManager::Clear();
  }

  // Reads _Color from the material at a transform path below the fan. A missing path fails the
  // test. A missing renderer gives transparent black, which equals none of the opaque shirt and
  // sleeve colours.
  static Engine::Color Paint(SceneObject* fan, const char* path) {
    Engine::Transform* t = fan->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    auto* r = t ? t->GetComponent<Engine::MeshRenderer>() : nullptr;
    return r ? r->material()->GetColor("_Color") : Engine::Color(0, 0, 0, 0);
  }

  // Loads a template and places one unrotated instance at the given point. Loader messages fail
  // the test even when an object came back. The checks are EXPECT because ASSERT needs a function
  // returning void, so after a failed load the caller gets null.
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
    // Held by reference because std::type_info cannot be copied; the objects typeid refers to live
    // until the program ends.
    const std::type_info& behaviour;
    bool agentEnabled;
  } cases[] = {
      {"templates/Fan.json", typeid(CrowdBehaviourDefault), true},
      {"templates/FanWaiter.json", typeid(CrowdBehaviourWaiter), false},
      {"templates/FanZigZag.json", typeid(CrowdBehaviourZigZag), true},
      {"templates/FanClimber.json", typeid(CrowdBehaviourClimb), false},
      // The calm and eager variants that the levels' formations draw from
      // stay fans of their kind.
      {"templates/Level/FanCalm.json", typeid(CrowdBehaviourDefault), true},
      {"templates/Level/FanEager.json", typeid(CrowdBehaviourDefault), true},
      {"templates/Level/FanWaiterCalm.json", typeid(CrowdBehaviourWaiter), false},
      {"templates/Level/FanWaiterEager.json", typeid(CrowdBehaviourWaiter), false},
      {"templates/Level/FanZigZagCalm.json", typeid(CrowdBehaviourZigZag), true},
      {"templates/Level/FanZigZagEager.json", typeid(CrowdBehaviourZigZag), true},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The capture opens before the template loads, so errors from loading, waking and the first
    // frame all reach the count below.
    Engine::LogCapture cap;
    // Fans stand in rows of four, 2 apart in x and 3 apart in z, because earlier ones stay in the
    // scene. The sixth case, i = 5, lands at x = -3 + 2 * 1 = -1 and z = 30 + 3 * 1 = 33.
    SceneObject* fan = Load(c.path, {-3.0f + 2.0f * static_cast<float>(i % 4), 0,
                                     30.0f + 3.0f * static_cast<float>(i / 4)});
    ++i;
    ASSERT_NE(fan, nullptr);
    auto* controller = fan->GetComponent<CrowdCharacterController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->currentBehaviour);
    // typeid of the dereferenced pointer gives the object's real class, so a behaviour merely
    // derived from the expected one would not pass. No frame has run yet, so this sees the choice
    // made at instantiation.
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

TEST_F(Templates, TemplateFanChasesAndGetsLimbBodiesOnlyWhenItGoesLimp) {
  BuildMesh();
  PutStar({0, 0, 5});
  SceneObject* fan = Load("templates/Fan.json", {1, 0, 15});
  auto* controller = fan->GetComponent<CrowdCharacterController>();
  rt->Frame();
  StartLevel();
  rt->Frames(60);
  // The fan began at z = 15, 10 away from the star, so it has to cover more than 2 in these 60
  // frames.
  EXPECT_LT(fan->transform()->position().z, 13) << "the fan did not run at the star";
  EXPECT_GT(controller->animator->GetFloat("Speed"), 0.5f);

  const auto& parts = controller->riggedCharacter->BodyParts();
  ASSERT_GT(parts.size(), 8u);
  // The baseline is taken while the limbs are still dormant, so the later difference is what going
  // limp added.
  const int objects = Engine::PhysicsWorld::Current()->ObjectCount();
  for (const auto& part : parts) {
    EXPECT_TRUE(part->IsDormant()) << part->objectName();
    EXPECT_EQ(part->GetComponent<Engine::Rigidbody>(), nullptr) << part->objectName();
    EXPECT_EQ(part->GetComponent<Engine::Collider>(), nullptr) << part->objectName();
  }
  // Saved before the fall, because the head bone moves once the physics drives it.
  const Vec3 head = fan->transform()->Find("Hips/Spine/Chest/UpperChest/Neck/Head")->position();

  controller->ActivateRagdoll(true);
  EXPECT_TRUE(controller->IsRagdoll());
  // The root collider is off as soon as the call returns; the agent's removal and the limb bodies
  // are checked after the frames below.
  EXPECT_FALSE(fan->GetComponent<Engine::Collider>()->IsEnabled());
  rt->Frames(2);  // at least one physics step
  EXPECT_EQ(fan->GetComponent<Engine::NavMeshAgent>(), nullptr);
  // One new object per part and no other net change: with 12 parts on a baseline of 20 the count
  // must be 32.
  EXPECT_EQ(Engine::PhysicsWorld::Current()->ObjectCount(),
            objects + static_cast<int>(parts.size()));
  for (const auto& part : parts) {
    EXPECT_FALSE(part->IsDormant()) << part->objectName();
    ASSERT_NE(part->rigidbody(), nullptr) << part->objectName();
    EXPECT_EQ(part->GetComponent<Engine::Rigidbody>(), part->rigidbody()) << part->objectName();
    EXPECT_TRUE(part->rigidbody()->IsEnabled()) << part->objectName();
    EXPECT_FALSE(part->rigidbody()->isKinematic) << part->objectName();
    EXPECT_NE(part->GetComponent<Engine::Collider>(), nullptr) << part->objectName();
  }
  // The limbs start from the pose the fan had and stay jointed as it falls.
  Engine::Transform* hips = fan->transform()->Find("Hips");
  Engine::Transform* headBone = fan->transform()->Find("Hips/Spine/Chest/UpperChest/Neck/Head");
  // The 0.2 leaves room for the little the head can drop in two frames.
  EXPECT_LT(glm::distance(headBone->position(), head), 0.2f);
  rt->Frames(60);
  EXPECT_LT(headBone->position().y, head.y - 0.3f) << "the limp fan did not fall";
  EXPECT_LT(glm::distance(headBone->position(), hips->position()), 1.0f) << "the head came off";
}

// Pushes its fan over in its first physics step, in the frame its limbs were
// packed away, as a fall zone that it spawned in would.
class FallAtOnce : public Engine::Component {
 public:
  // FixedUpdate can run several times within one frame, so the flag keeps this to a single push.
  void FixedUpdate() override {
    if (done) return;
    done = true;
    GetComponent<CrowdCharacterController>()->ActivateRagdoll(true);
  }
  bool done = false;
};

TEST_F(Templates, AFanFallingInItsFirstFrameStillGetsJointedLimbs) {
  Engine::LogCapture cap;
  SceneObject* fan = Load("templates/Fan.json", {1, 0, 15});
  fan->AddComponent<FallAtOnce>();
  rt->Frame(0.05f);  // long enough for physics steps
  rt->Frames(3);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  auto* controller = fan->GetComponent<CrowdCharacterController>();
  for (const auto& part : controller->riggedCharacter->BodyParts()) {
    // Putting limbs away and bringing them back in one frame must not leave an old body beside the
    // new one, and the part must point at the body that is there.
    EXPECT_EQ(part->GetComponents<Engine::Rigidbody>().size(), 1u) << part->objectName();
    EXPECT_EQ(part->GetComponent<Engine::Rigidbody>(), part->rigidbody()) << part->objectName();
  }
  Engine::Transform* hips = fan->transform()->Find("Hips");
  Engine::Transform* head = fan->transform()->Find("Hips/Spine/Chest/UpperChest/Neck/Head");
  rt->Frames(60);
  EXPECT_LT(glm::distance(head->position(), hips->position()), 1.0f) << "the head came off";
}

TEST_F(Templates, ShirtsComeFromTheLevelsFanColoursAndSleevesShowTheKind) {
  Engine::Random::InitState(5);
  const struct {
    const char* path;
    Engine::Color sleeve;
  } cases[] = {{"templates/Fan.json", Engine::Color(0.16f, 0.16f, 0.2f, 1)},
               {"templates/FanWaiter.json", Engine::Color(0.2f, 0.75f, 0.3f, 1)},
               {"templates/FanZigZag.json", Engine::Color(0.98f, 0.82f, 0.1f, 1)},
               {"templates/FanClimber.json", Engine::Color(0.6f, 0.25f, 0.85f, 1)}};
  const char* shirt = "Hips/Spine/Chest/Shirt";
  const char* sleeves[] = {"Hips/Spine/Chest/UpperChest/LeftShoulder/LeftUpperArm/Sleeve",
                           "Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm/Sleeve"};
  // A set needs an ordering, which std::pair supplies. kShirtA gives (0.9, 0.3) and kShirtB (0.2,
  // 0.9), so size 2 means both were drawn.
  std::set<std::pair<float, float>> seen;
  float x = -10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    for (int i = 0; i < 8; ++i) {
      // x rises before it is used and is not reset between kinds, so the 32 fans stand from x = -9
      // to x = 22, one per place.
      SceneObject* fan = Load(c.path, {x += 1, 0, 30});
      rt->Frame();
      const Engine::Color s = Paint(fan, shirt);
      // The comparison is exact: a shirt has to carry one of the level's colours unchanged, not a
      // blend or a tint.
      EXPECT_TRUE(s == kShirtA || s == kShirtB) << s.r << " " << s.g << " " << s.b;
      seen.insert({s.r, s.b});
      for (const char* sleeve : sleeves) EXPECT_EQ(Paint(fan, sleeve), c.sleeve);
    }
  }
  EXPECT_EQ(seen.size(), 2u) << "every fan got the same shirt";
  SceneObject* spectator = Load("templates/Spectator.json", {0, 0, 40});
  rt->Frame();
  const Engine::Color s = Paint(spectator, shirt);
  EXPECT_FALSE(s == kShirtA || s == kShirtB) << "spectators dress like fans";
}

TEST_F(Templates, FormationsFillFromTheirTemplates) {
  BuildMesh();
  // A fixed seed keeps random picks the same from run to run.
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
    // Filling is asked for directly, with no frame run and no level start, and the members are
    // there when the call returns.
    f->PopulateFormation();
    ASSERT_EQ(f->members.size(), c.slots);
    for (const auto& m : f->members) {
      auto* controller = m->GetComponent<CrowdCharacterController>();
      ASSERT_NE(controller, nullptr);
      // The formation is placed unrotated, so its members must look along -z by themselves. The
      // -0.99 allows them about 8 degrees off.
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
  // Which cheer plays is left open; after 30 more frames the animator's layer 0 just has to have
  // left Idle.
  EXPECT_FALSE(info.IsName("Idle"));
}

}  // namespace
}  // namespace crowd_test
