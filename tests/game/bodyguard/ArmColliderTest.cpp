// The arm blockers: stretching there and back, the obstacle that keeps the
// box's size, the hand pinned to the blocker's end, the arm length, the
// keyboard stretch and misuse.
#include "engine/input/Input.h"
#include "game/bodyguard/ArmStretcherInput.h"
#include "tests/game/bodyguard/BodyguardRig.h"

namespace bodyguard_test {
namespace {

using Arms = BodyguardRig;

// The two sizes are the components' own values and the three points are world positions, so poses
// are only comparable while the body stands still.
struct ArmPose {
  Vec3 boxSize, obstacleSize, blocker, handEnd, bone;
};

// Child 0 has to be the hand end, which holds because MakeArm adds it before any bicep joins the
// arm. Both components must exist, as their pointers are used unchecked.
ArmPose PoseOf(SceneObject* arm, SceneObject* bone) {
  return {arm->GetComponent<Engine::BoxCollider>()->size,
          arm->GetComponent<Engine::NavMeshObstacle>()->size, arm->transform()->position(),
          arm->transform()->GetChild(0)->position(), bone->transform()->position()};
}

void ExpectPose(const ArmPose& a, const ArmPose& b) {
  ExpectVec(a.boxSize, b.boxSize);
  ExpectVec(a.obstacleSize, b.obstacleSize);
  ExpectVec(a.blocker, b.blocker);
  ExpectVec(a.handEnd, b.handEnd);
  ExpectVec(a.bone, b.bone);
}

TEST_F(Arms, ArmLengthIsUnknownBeforeStartUp) {
  EXPECT_EQ(bg->GetArmLength(), -1);
  bg->pushResistance = true;
  bg->DetectPushing();  // a sphere of radius -1 finds nothing
  EXPECT_EQ(bg->pushingCharacterNumber, 0);
  rt.Frame();
  // The hand end lies 2.2 out and 1.2 up from the body's origin, so the length is about 2.506.
  EXPECT_NEAR(bg->GetArmLength(), std::sqrt(2.2f * 2.2f + 1.2f * 1.2f), 1e-4f);
}

TEST_F(Arms, EachArmStretchesOutwardsAndTheObstacleKeepsTheBoxSize) {
  rt.Frame();
  const ArmPose left0 = PoseOf(leftArm, leftHandBone);
  const ArmPose right0 = PoseOf(rightArm, rightHandBone);
  bg->StrechArm(1.4f);
  const ArmPose left = PoseOf(leftArm, leftHandBone);
  const ArmPose right = PoseOf(rightArm, rightHandBone);
  // The blocker moves by the stretch over armMoveDivider, which the rig leaves at its default: 1.4
  // / 2.8 = 0.5. The hand end is carried along by the blocker and shifted by 0.5 once more, 1.0 in
  // all, while the bone takes the full 1.4 until a later frame pins it again.
  const float move = 1.4f / 2.8f;
  ExpectVec(left.boxSize, {3.4f, 0.2f, 0.2f});
  ExpectVec(left.obstacleSize, left.boxSize);
  ExpectVec(right.obstacleSize, right.boxSize);
  ExpectVec(left.blocker, left0.blocker + Vec3(-move, 0, 0));
  ExpectVec(left.handEnd, left0.handEnd + Vec3(-2 * move, 0, 0));
  ExpectVec(left.bone, left0.bone + Vec3(-1.4f, 0, 0));
  ExpectVec(right.blocker, right0.blocker + Vec3(move, 0, 0));
  ExpectVec(right.handEnd, right0.handEnd + Vec3(2 * move, 0, 0));
  ExpectVec(right.bone, right0.bone + Vec3(1.4f, 0, 0));
  EXPECT_FLOAT_EQ(bg->armColliders[0].StretchValue(), 1.4f);
  EXPECT_GT(bg->GetArmLength(), 2.2f + 2 * move);
}

TEST_F(Arms, StretchingThereAndBackRestoresEverything) {
  rt.Frame();
  const ArmPose left0 = PoseOf(leftArm, leftHandBone);
  const ArmPose right0 = PoseOf(rightArm, rightHandBone);
  const float length0 = bg->GetArmLength();
  const struct {
    const char* name;
    std::vector<float> stretches;
    bool reset;
  } cases[] = {
      {"+0.7 then -0.7", {0.7f, -0.7f}, false},
      {"shrink first, then grow back", {-0.5f, 0.5f}, false},
      {"several stretches, then ResetArm", {0.7f, 0.7f, -0.8f, 0.3f}, true},
  };
  // The cases share one rig, so each starts from the pose the one before restored. No frame runs
  // in between, so the bones come back through the stretches themselves and not through the
  // pinning. The last case sums to 0.9, which ResetArm has to take back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (float s : c.stretches) bg->StrechArm(s);
    if (c.reset) bg->ResetArm();
    ExpectPose(PoseOf(leftArm, leftHandBone), left0);
    ExpectPose(PoseOf(rightArm, rightHandBone), right0);
    EXPECT_NEAR(bg->GetArmLength(), length0, 1e-4f);
    EXPECT_NEAR(bg->armColliders[1].StretchValue(), 0, 1e-5f);
  }
}

TEST_F(Arms, TheBlockerStretchesAlongItsOwnRightDirection) {
  body->transform()->SetRotation(Engine::Mathf::Euler(0, 90, 0));  // facing +x
  rt.Frame();
  const Vec3 before = rightArm->transform()->position();
  bg->StrechArm(2.8f);
  // Turned by 90 degrees, his right points along -z, and 2.8 / 2.8 moves the blocker one unit that
  // way.
  ExpectVec(rightArm->transform()->position(), before + Vec3(0, 0, -1));
}

TEST_F(Arms, TheObstacleFollowsTheArm) {
  rt.Frame();
  auto* obstacle = leftArm->GetComponent<Engine::NavMeshObstacle>();
  const auto before = obstacle->WorldFootprint();
  bg->StrechArm(1.4f);
  const auto after = obstacle->WorldFootprint();
  // The centre moves 0.5 but each half grows by 0.7, so the outer edge goes from -2.2 to -3.4 and
  // the inner one from -0.2 to 0.
  EXPECT_NEAR(after.center.x, before.center.x - 0.5f, 1e-4f);
  EXPECT_NEAR(after.halfExtents.x, before.halfExtents.x + 0.7f, 1e-4f);
}

TEST_F(Arms, HandBonesArePinnedToTheHandEndsAfterTheUpdate) {
  rt.Frame();
  bg->StrechArm(1.0f);
  leftHandBone->transform()->SetPosition({7, 0.9f, 7});  // what an animation might do
  rt.Frame();
  const Vec3 end = leftArm->transform()->GetChild(0)->position();
  // Pinning takes x and z from the hand end and keeps the bone's own height: 0.9 as set above, 1.0
  // as the rig placed it.
  ExpectVec(leftHandBone->transform()->position(), {end.x, 0.9f, end.z});
  ExpectVec(rightHandBone->transform()->position(),
            {rightArm->transform()->GetChild(0)->position().x, 1.0f, 5});
}

TEST_F(Arms, SpaceStretchesTheArmsWhileHeld) {
  body->AddComponent<ArmStretcherInput>();
  rt.Frame();
  Engine::Input::InjectKey(Engine::KeyCode::Space, true);
  rt.Frames(60);
  Engine::Input::InjectKey(Engine::KeyCode::Space, false);
  rt.Frames(10);
  // Sixty held frames add about 0.5, and the ten after the release must neither add to it nor take
  // it back.
  EXPECT_NEAR(bg->armColliders[0].StretchValue(), 0.5f, 0.02f);
}

TEST_F(Arms, MissingPartsAreReportedAndSkipped) {
  Engine::LogCapture cap;
  leftArm->GetComponent<Engine::NavMeshObstacle>()->SetEnabled(false);
  Engine::DestroyImmediate(leftArm->GetComponent<Engine::NavMeshObstacle>());
  bg->rightArmCollider = nullptr;
  bg->armMoveDivider = 0;
  rt.Frame();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "NavMeshObstacle"));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "right arm"));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "armMoveDivider"));
  const Vec3 blocker = leftArm->transform()->position();
  bg->StrechArm(1);
  // The box still grows from 2 to 3 with its obstacle gone and no right arm to stretch.
  ExpectVec(leftArm->GetComponent<Engine::BoxCollider>()->size, {3, 0.2f, 0.2f});
  ExpectVec(leftArm->transform()->position(), blocker);  // a zero divider moves nothing
}

}  // namespace
}  // namespace bodyguard_test
