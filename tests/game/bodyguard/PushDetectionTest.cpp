// Which fans count as pushed: inside arm's reach and inside the sector in
// front of the bodyguard; the speed while pushing, and the switch that turns
// it all off.
#include "tests/game/bodyguard/BodyguardRig.h"

namespace bodyguard_test {
namespace {

using Push = BodyguardRig;

TEST_F(Push, FansInFrontWithinReachArePushed) {
  bg->pushResistance = true;
  rt.Frame();
  // The cases rest on a half angle of 90 degrees and an arm length of about 2.51. An offset of
  // (1.5, 0, 0.5) is 1.58 away and 72 degrees off his forward, so it counts. One of (0.8, 0, 0) is
  // near enough but lies exactly on the limit, which is excluded.
  ASSERT_NEAR(bg->armsAngle, 90, 1e-3f);
  const struct {
    const char* name;
    Vec3 offset;  // from the bodyguard
    bool pushed;
    bool close;
  } cases[] = {
      {"straight ahead, close", {0, 0, 1}, true, true},
      {"straight ahead, within reach", {0, 0, 2.2f}, true, false},
      {"ahead and to the side", {1.5f, 0, 0.5f}, true, false},
      {"exactly beside (angle at the limit)", {0.8f, 0, 0}, false, false},
      {"behind, however close", {0, 0, -0.5f}, false, false},
      {"ahead but out of reach", {0, 0, 4}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Placed relative to where he stands now, with a frame to detect it.
    SceneObject* fan = AddFan(body->transform()->position() + c.offset);
    rt.Frame();
    EXPECT_EQ(bg->pushingCharacterNumber, c.pushed ? 1 : 0);
    EXPECT_EQ(bg->closeContact, c.close);
    EXPECT_FLOAT_EQ(bg->currentWalkSpeed, c.pushed ? bg->walkSpeedWhenPush : bg->walkSpeed);
    // Removed at once, or this fan would be counted in the next case too.
    Engine::DestroyImmediate(fan);
  }
}

TEST_F(Push, TwoPushedFansAddTheirResistances) {
  bg->pushResistance = true;
  AddFan({0.5f, 0, 6}, 2);
  AddFan({-0.5f, 0, 6.5f}, 3);
  AddFan({0, 0, 4}, 7);                          // behind: not pushed
  body->AddComponent<Engine::SphereCollider>();  // not a fan
  rt.Frames(2);
  EXPECT_EQ(bg->pushingCharacterNumber, 2);
  EXPECT_FLOAT_EQ(bg->currentWalkSpeed, 3);
  // Only the two fans ahead count: 2 + 3 = 5. The one at z 4 is behind him at z 5, and its 7 is
  // left out.
  EXPECT_FLOAT_EQ(bg->totalStrain, 5);
}

TEST_F(Push, PushingSlowsTheWalk) {
  bg->pushResistance = true;
  AddFan({0, 0, 7}, 1);
  Hold(1, 0);
  rt.Frames(2);
  // The first two frames let the push take effect. Only the step of the third is measured, 3 units
  // a second over 1/60 s.
  const float x = body->transform()->position().x;
  rt.Frame();
  EXPECT_NEAR(body->transform()->position().x - x, 3.0f / 60, 1e-4f);
}

TEST_F(Push, WithoutPushResistanceNothingIsDetected) {
  bg->pushResistance = false;
  // One unit straight ahead with resistance 4, a fan that would be pushed if the switch were on.
  AddFan({0, 0, 6}, 4);
  rt.Frames(3);
  EXPECT_EQ(bg->pushingCharacterNumber, 0);
  EXPECT_FLOAT_EQ(bg->totalStrain, 0);
  EXPECT_FLOAT_EQ(bg->currentWalkSpeed, bg->walkSpeed);
  EXPECT_FLOAT_EQ(bg->currentStrain, 0);
  for (const auto& drop : sweatUI->sweatSprites) EXPECT_FALSE(drop->activeSelf());
}

}  // namespace
}  // namespace bodyguard_test
