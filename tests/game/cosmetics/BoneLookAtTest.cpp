/*
 * Measures how BoneLookAt turns a neck towards a target while something else poses that neck in
 * every frame. The fixture builds a body, spine and neck chain, lets PoseNeck play the animation
 * and places a goal that the tests move about. After a number of frames NeckYaw, or the angle
 * between neck and body, tells how far the neck has turned. A separate test finds the bone in a
 * rig that has a real Animator.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "game/cosmetics/BoneLookAt.h"

namespace {

// Stands in for the animator: poses the neck straight every frame update.
class PoseNeck : public Engine::Component {
 public:
  Engine::Transform* neck = nullptr;
  // The pose wipes out the last frame's turn, so a turn seen after a frame was applied again in
  // that frame, on top of the pose. A component that only added to the current rotation would
  // never build up to the limit here.
  void Update() override { neck->SetLocalRotation(Engine::Mathf::Identity()); }
};

class NeckTurner : public ::testing::Test {
 protected:
  void SetUp() override {
    body = Engine::SceneObject::Create("Fan");
    auto* spine = Engine::SceneObject::Create("Spine");
    spine->transform()->SetParent(body->transform(), false);
    auto* neckObject = Engine::SceneObject::Create("neck");
    neckObject->transform()->SetParent(spine->transform(), false);
    // The neck sits 1.5 above the body's origin, so most targets lie below it and the look also
    // has a pitch.
    neckObject->transform()->SetLocalPosition({0, 1.5f, 0});
    neck = neckObject->transform();
    body->AddComponent<PoseNeck>()->neck = neck;
    goal = Engine::SceneObject::Create("Star")->transform();
    look = body->AddComponent<BoneLookAt>();
    look->rotationSpeed = 1;
    look->target = goal;
  }
  // The neck's facing as a signed yaw from the body's forward; the bone's
  // forward points away from what it looks at when the rotation is inverted.
  float NeckYaw() const {
    Engine::Vec3 f = neck->forward();
    if (look->inverseRotation) f = -f;
    // Flattening drops the pitch caused by the height difference, leaving a pure yaw about the y
    // axis, positive towards +x.
    f.y = 0;
    return Engine::Mathf::SignedAngle(body->transform()->forward(), f, Engine::Vec3(0, 1, 0));
  }
  Engine::Runtime rt;
  Engine::SceneObject* body = nullptr;
  Engine::Transform* neck = nullptr;
  Engine::Transform* goal = nullptr;
  BoneLookAt* look = nullptr;
};

TEST_F(NeckTurner, TurnsTowardsTheTargetWithinTheLimit) {
  struct Case {
    Engine::Vec3 target;
    bool inverse;
    float yaw;  // 0 means either side, |yaw| checked
  };
  // A target straight behind is equally far to both sides, so only the size of the turn, 60, is
  // fixed. A target at (5, 0, -1) lies about 101 degrees to the right and is held at 60, while (5,
  // 1, 5) at 45 and (-2, 0, 8) at atan(-2/8), or -14.036, are within the limit and reached in
  // full.
  for (const Case c : {Case{{0, 0, -5}, true, 0}, Case{{0, 0, -5}, false, 0},
                       Case{{5, 0, -1}, true, 60}, Case{{-5, 0, -1}, false, -60},
                       Case{{5, 1, 5}, true, 45}, Case{{-2, 0, 8}, false, -14.036f}}) {
    SCOPED_TRACE(testing::Message() << "target (" << c.target.x << ", " << c.target.z << ")"
                                    << (c.inverse ? " inverted" : ""));
    look->inverseRotation = c.inverse;
    goal->SetPosition(c.target);
    // The cases share one rig, so the turn eases over from the previous case's direction and needs
    // these frames to settle before it is measured.
    rt.Frames(200);
    if (c.yaw == 0)
      EXPECT_NEAR(std::abs(NeckYaw()), 60, 0.5f);
    else
      EXPECT_NEAR(NeckYaw(), c.yaw, 0.5f);
  }
}

// SetUp assigns neither the bone nor the reference body, so the component has to fill in both by
// the end of the first frame.
TEST_F(NeckTurner, FindsTheNeckAndUsesItsOwnBody) {
  rt.Frame();
  EXPECT_EQ(look->boneTarget.Get(), neck);
  EXPECT_EQ(look->bodyRefTransform.Get(), body->transform());
}

TEST_F(NeckTurner, EasesBackToTheAnimationBeyondTheDistance) {
  // The goal is 90 degrees to the right, so the neck settles at the 60 degree limit before the
  // goal moves away.
  goal->SetPosition({5, 0, 0});
  rt.Frames(200);
  const float turned = std::abs(NeckYaw());
  ASSERT_NEAR(turned, 60, 0.5f);

  // The component's own default distance is used, and the test relies on it lying between these
  // two goals, about 5 and 50 away. One frame later the angle must be neither 120, which would
  // mean no easing had begun, nor close to 0, which would be a snap back to the pose.
  goal->SetPosition({50, 0, 0});
  rt.Frame();
  const float afterOne = Engine::Mathf::Angle(neck->rotation(), body->transform()->rotation());
  // The animated pose faces forward: the inverted look was 120 degrees from it.
  EXPECT_GT(afterOne, 5);
  EXPECT_LT(afterOne, 119);
  rt.Frames(200);
  EXPECT_LT(Engine::Mathf::Angle(neck->rotation(), body->transform()->rotation()), 0.5f);
}

TEST_F(NeckTurner, WithoutTargetTheAnimationIsLeftAlone) {
  look->target = nullptr;
  // PoseNeck clears this 30 degree turn in the next Update, so ending at identity shows the pose
  // came through with nothing added.
  neck->SetLocalRotation(Engine::Mathf::Euler(0, 30, 0));
  rt.Frames(3);
  EXPECT_LT(Engine::Mathf::Angle(neck->rotation(), Engine::Mathf::Identity()), 1e-3f);
}

}  // namespace

namespace {

TEST(NeckTurnerRig, FindsTheRigsNeckThroughItsAnimator) {
  Engine::Runtime rt;
  auto* body = Engine::SceneObject::Create("Fan");
  auto* hips = Engine::SceneObject::Create("Hips");
  hips->transform()->SetParent(body->transform(), false);
  // The bone is spelt with a capital here and in lower case in the fixture, and the search has to
  // find both without a name being set.
  auto* neck = Engine::SceneObject::Create("Neck");
  neck->transform()->SetParent(hips->transform(), false);
  body->AddComponent<Engine::Animator>();
  auto* look = body->AddComponent<BoneLookAt>();
  rt.Frame();
  EXPECT_EQ(look->boneTarget.Get(), neck->transform());
}

}  // namespace
