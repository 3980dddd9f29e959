// Fans that get just behind one of the bodyguard's arm lines are put back to
// the mirrored position in front of it; the bodyguard counts fans in front
// of him as pushed.
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/SphereCollider.h"
#include "game/bodyguard/BodyGuardController.h"
#include "tests/game/crowd/CrowdRig.h"

namespace crowd_test {
namespace {

using Arms = CrowdCharacterController::ArmLines;

Vec3 Along(float degrees, float length) {
  return Engine::Mathf::AngleAxis(degrees, Vec3(0, 1, 0)) * Vec3(0, 0, length);
}

TEST(MirrorBehindArm, Cases) {
  Arms arms;
  arms.position = {0, 0, 0};
  arms.forward = {0, 0, 1};
  arms.angle = 86;
  arms.armLength = 3;
  arms.maxDistance = 0.5f;
  const Vec3 up(0, 1, 0);
  const Vec3 rightLine = Along(86, 1);
  const Vec3 behind = Engine::Mathf::Cross(up, rightLine);  // away from the front sector
  const struct {
    const char* name;
    Vec3 fan;
    bool warped;
    Vec3 to;
  } cases[] = {
      {"in front of the arms", {0.5f, 0, 2}, false, {}},
      {"just behind the right line", Along(86, 2) + behind * 0.3f, true,
       Along(86, 2) - behind * 0.3f},
      {"just behind the left line", Along(-90, 2), true,
       2.0f * Along(-86, 2.0f * std::cos(glm::radians(4.0f))) - Along(-90, 2)},
      {"behind the line but too far from it", Along(86, 2) + behind * 0.6f, false, {}},
      {"behind the line beyond arm's reach", Along(92, 3.3f), false, {}},
      {"straight behind the bodyguard", {0, 0, -1}, false, {}},
      {"right on the bodyguard", {0.01f, 0, 0}, true, {0, 0, 0.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 to(0);
    EXPECT_EQ(CrowdCharacterController::MirrorBehindArm(arms, c.fan, to), c.warped);
    if (c.warped) ExpectVec(to, c.to, 1e-3f);
  }
  // Exactly on a line it stays where it is, whichever way the rounding goes.
  Vec3 to = Along(86, 2);
  if (CrowdCharacterController::MirrorBehindArm(arms, Along(86, 2), to))
    ExpectVec(to, Along(86, 2), 1e-3f);
  // Before the bodyguard's start-up the arm length is -1: nobody is in reach.
  arms.armLength = -1;
  EXPECT_FALSE(CrowdCharacterController::MirrorBehindArm(arms, Along(100, 0.3f), to));
}

// A bodyguard whose left hand end lies 2.5 to his left: arm length 2.5. The
// arms' obstacles do not carve: carving would push the warped fan off the
// mirrored point to the nearest free spot, which is not under test.
class GuardedFan : public CrowdRig {
 protected:
  void AddBodyguard(Vec3 position) {
    guard = SceneObject::Create("Bodyguard");
    guard->transform()->SetPosition(position);
    bg = guard->AddComponent<BodyGuardController>();
    bg->followingCharacter = starObject->transform();
    bg->movingBounds = {-5, -1, 10, 100};
    bg->boundsOffset = 0;
    for (float side : {-1.0f, 1.0f}) {
      SceneObject* arm = SceneObject::Create(side < 0 ? "LeftArm" : "RightArm");
      arm->transform()->SetParent(guard->transform(), false);
      arm->transform()->SetLocalPosition({side * 1.25f, 0, 0});
      arm->AddComponent<Engine::BoxCollider>()->size = {2.5f, 0.2f, 0.2f};
      auto* obstacle = arm->AddComponent<Engine::NavMeshObstacle>();
      obstacle->size = {2.5f, 0.2f, 0.2f};
      obstacle->carving = false;
      SceneObject* end = SceneObject::Create("End");
      end->transform()->SetParent(arm->transform(), false);
      end->transform()->SetLocalPosition({side * 1.25f, 0, 0});
      (side < 0 ? bg->leftArmCollider : bg->rightArmCollider) = arm;
      SceneObject* hand = SceneObject::Create("Hand");
      hand->transform()->SetParent(guard->transform(), false);
      hand->transform()->SetLocalPosition({side * 2.5f, 0, 0});
      (side < 0 ? bg->leftHand : bg->rightHand) = hand;
    }
  }
  SceneObject* guard = nullptr;
  BodyGuardController* bg = nullptr;
};

TEST_F(GuardedFan, FanJustBehindAnArmIsWarpedInFront) {
  BuildMesh();
  PutStar({0, 0, 2});
  AddBodyguard({0, 0, 20});
  // A waiter stands still, so only the warp moves it.
  auto* fan = AddFan({0, 0, 20}, Kind::Waiter);
  fan->GetComponent<CrowdBehaviourWaiter>()->starDetectionRadius = 0;
  rt->Frame();
  ASSERT_NEAR(bg->GetArmLength(), 2.5f, 1e-3f);
  // 1.5 along the right arm line (86° from forward), 0.3 behind it.
  const Vec3 line = Along(86, 1.5f);
  const Vec3 behind = Engine::Mathf::Cross(Vec3(0, 1, 0), Along(86, 1));
  const Vec3 base(0, 0, 20);
  fan->agent->SetEnabled(true);
  fan->agent->Warp(base + line + behind * 0.3f);
  StartLevel();
  rt->Frame();
  ExpectFlat(fan->transform()->position(), base + line - behind * 0.3f, 0.1f);
  const Vec3 settled = fan->transform()->position();
  rt->Frames(5);
  ExpectFlat(fan->transform()->position(), settled, 0.05f);  // warped once, then left alone
}

TEST_F(GuardedFan, FanInFrontWithinReachCountsAsPushed) {
  BuildMesh();
  PutStar({0, 0, 2});
  AddBodyguard({0, 0, 20});
  bg->pushResistance = true;
  auto* fan = AddFan({0.3f, 0, 21.5f}, Kind::Waiter);
  fan->pushingResistance = 2.5f;
  auto* behind = AddFan({0, 0, 18.8f}, Kind::Waiter);
  behind->pushingResistance = 7;
  rt->Frames(2);
  EXPECT_EQ(bg->pushingCharacterNumber, 1);
  EXPECT_FLOAT_EQ(bg->totalStrain, 2.5f);
}

}  // namespace
}  // namespace crowd_test
