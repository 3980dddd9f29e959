// The bodyguard template loads cleanly and comes up working: arms, biceps,
// hand bones, sweat drops and the push sector all wired.
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "tests/game/bodyguard/BodyguardRig.h"

namespace bodyguard_test {
namespace {

TEST(BodyguardTemplate, LoadsAndComesUpWired) {
  Engine::Runtime rt;
  Engine::LogCapture cap;
  std::vector<std::string> errors;
  SceneObject* tpl = Engine::SceneFile::LoadTemplate("templates/Bodyguard.json", errors);
  ASSERT_NE(tpl, nullptr) << (errors.empty() ? "" : errors.front());
  SceneObject* o = Engine::Instantiate(tpl, Vec3(0, 0, 2), Engine::Quat(1, 0, 0, 0));
  auto* bg = o->GetComponent<BodyGuardController>();
  ASSERT_NE(bg, nullptr);
  rt.Frames(3);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  EXPECT_GT(bg->GetArmLength(), 2);
  EXPECT_GT(bg->armsAngle, 70);
  EXPECT_LT(bg->armsAngle, 90);
  ASSERT_EQ(bg->leftBiceps.size(), 1u);
  ASSERT_NE(bg->sweatUI.Get(), nullptr);
  ASSERT_NE(bg->animator.Get(), nullptr);
  EXPECT_TRUE(bg->animator->isHuman());  // his own animator drives the rig below him
  EXPECT_GT(bg->powerUpAnimationCurve.Evaluate(0.3f), 0.9f);
  // The hand bone follows the blocker's hand end.
  const Vec3 end = bg->armColliders[0].GetHandTransform()->position();
  const Vec3 bone = bg->leftHandBone->position();
  EXPECT_NEAR(bone.x, end.x, 1e-4f);
  EXPECT_NEAR(bone.z, end.z, 1e-4f);
  bg->SpawnBiceps();
  rt.Frame();
  EXPECT_EQ(bg->rightBiceps.size(), 2u);
  EXPECT_FALSE(bg->rightBiceps[0]->GetComponent<BodyguardBicep>()->hand->activeSelf());
  EXPECT_TRUE(bg->rightBiceps[1]->GetComponent<BodyguardBicep>()->hand->activeSelf());
}

}  // namespace
}  // namespace bodyguard_test
