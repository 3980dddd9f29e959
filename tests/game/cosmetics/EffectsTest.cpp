/*
 * Runs small visual components for a few frames and compares the transform with values worked out
 * by hand. Shaking is random in feel, so it is checked by bounds and by the axis that must stay
 * still, while scaling, spinning and camera facing have exact expected results. Cases that loop
 * over settings build a new Runtime and object each time, so the rest position or scale is taken
 * afresh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "game/cosmetics/FaceCamera.h"
#include "game/cosmetics/Rotate.h"
#include "game/cosmetics/RotateObject.h"
#include "game/cosmetics/ScalingEffect.h"
#include "game/cosmetics/ShakingEffect.h"

namespace {

// The clamp to the range 0 to 1 is written back to the public field during the frame, so a caller
// reading it later sees the clamped value and not the one it set.
TEST(ShakingEffect, MagnitudeAboveOneIsStoredBackAsOne) {
  Engine::Runtime rt;
  auto* shake = Engine::SceneObject::Create("S")->AddComponent<ShakingEffect>();
  shake->shakingEffectMagnitude = 1.5f;
  rt.Frame();
  EXPECT_EQ(shake->shakingEffectMagnitude, 1);
  shake->shakingEffectMagnitude = -0.5f;
  rt.Frame();
  EXPECT_EQ(shake->shakingEffectMagnitude, 0);
}

TEST(ShakingEffect, StaysAroundRestAlongTheChosenAxes) {
  struct Case {
    ShakingEffect::EShakingAxis axis;
    bool local;
    Engine::Vec3 still;  // world components that must not move
  };
  // The world cases turn the object a quarter about y: right is -z, forward +x.
  for (const Case c : {Case{ShakingEffect::eRightUp, true, {0, 0, 1}},
                       Case{ShakingEffect::eRightForward, true, {0, 1, 0}},
                       Case{ShakingEffect::eUpForward, true, {1, 0, 0}},
                       Case{ShakingEffect::eRightUp, false, {1, 0, 0}},
                       Case{ShakingEffect::eRightForward, false, {0, 1, 0}},
                       Case{ShakingEffect::eUpForward, false, {0, 0, 1}}}) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << (c.local ? " local" : " world"));
    Engine::Runtime rt;
    auto* parent = Engine::SceneObject::Create("P");
    auto* o = Engine::SceneObject::Create("S");
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetLocalPosition({3, 4, 5});
    if (!c.local) o->transform()->SetLocalRotation(Engine::Mathf::Euler(0, 90, 0));
    auto* shake = o->AddComponent<ShakingEffect>();
    shake->useLocalVector = c.local;
    shake->shakingAxis = c.axis;
    shake->shakingMagnitude = {2, 1};
    shake->shakingEffectMagnitude = 0.5f;
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
      rt.Frame();
      const Engine::Vec3 d = o->transform()->localPosition() - Engine::Vec3(3, 4, 5);
      // The parent stays at the origin without rotation, so the local offset is also the world
      // offset, and its dot product with the still axis must vanish.
      EXPECT_NEAR(glm::dot(d, c.still), 0, 1e-4f);
      // The two amplitudes are 2 and 1, halved by the effect magnitude to 1 and 0.5. With both at
      // their peak the offset is at most sqrt(1 + 0.25), about 1.118.
      EXPECT_LE(glm::length(d), std::sqrt(1.0f + 0.25f) + 1e-4f);
      moved = moved || glm::length(d) > 1e-3f;
    }
    // An object that never left its rest position would pass both bounds above, so some movement
    // is required as well.
    EXPECT_TRUE(moved);
  }
}

TEST(ShakingEffect, ZeroMagnitudeRestsExactly) {
  Engine::Runtime rt;
  auto* o = Engine::SceneObject::Create("S");
  o->transform()->SetPosition({1, 2, 3});
  auto* shake = o->AddComponent<ShakingEffect>();
  shake->shakingEffectMagnitude = 0;
  rt.Frames(5);
  // The comparison is exact because a zero offset must leave the rest position without any
  // rounding drift.
  EXPECT_EQ(o->transform()->position(), Engine::Vec3(1, 2, 3));
}

TEST(ScalingEffect, ScaleFollowsTheClampedMagnitude) {
  struct Case {
    float magnitude;
    float factor;
  };
  // The factor is 1 + (1.2 - 1) times the magnitude clamped to 0 to 1, so 0.5 gives 1.1, 2 gives
  // 1.2 and -1 gives 1.
  for (const Case c : {Case{1, 1.2f}, Case{0.5f, 1.1f}, Case{0, 1}, Case{2, 1.2f}, Case{-1, 1}}) {
    SCOPED_TRACE(testing::Message() << "magnitude " << c.magnitude);
    Engine::Runtime rt;
    auto* o = Engine::SceneObject::Create("S");
    o->transform()->SetLocalScale({2, 1, 0.5f});
    auto* swell = o->AddComponent<ScalingEffect>();
    swell->scalingMultiplier = 1.2f;
    swell->scalingMagnitude = c.magnitude;
    // Several frames show that the scale is taken from the starting scale each time. Multiplying
    // the current scale instead would reach 1.2 cubed, or 1.728, after three frames.
    rt.Frames(3);
    const Engine::Vec3 s = o->transform()->localScale();
    EXPECT_NEAR(s.x, 2 * c.factor, 1e-5f);
    EXPECT_NEAR(s.y, 1 * c.factor, 1e-5f);
    EXPECT_NEAR(s.z, 0.5f * c.factor, 1e-5f);
  }
}

TEST(Spinners, TurnAtTheirSpeed) {
  Engine::Runtime rt;
  auto* a = Engine::SceneObject::Create("A");
  a->AddComponent<Rotate>()->rotationSpeed = 90;
  auto* b = Engine::SceneObject::Create("B");
  auto* ro = b->AddComponent<RotateObject>();
  ro->speed = 45;
  // The vector's length counts as well: 45 times 2 gives 90 degrees per second, the same as the
  // other spinner.
  ro->rotationVector = {0, 2, 0};
  rt.Frames(60);
  // Sixty frames make one second and so a quarter turn, from +z to +x. The tolerance on the dot
  // product allows about 2.5 degrees, more than the 1.5 degrees of one frame.
  EXPECT_NEAR(glm::dot(a->transform()->forward(), Engine::Vec3(1, 0, 0)), 1, 1e-3f);
  EXPECT_NEAR(glm::dot(b->transform()->forward(), Engine::Vec3(1, 0, 0)), 1, 1e-3f);
}

TEST(FaceCamera, ForwardFollowsTheCamera) {
  Engine::Runtime rt;
  auto* cam = Engine::SceneObject::Create("Cam");
  cam->AddComponent<Engine::Camera>();
  cam->transform()->SetForward({0, -1, 1});
  auto* board = Engine::SceneObject::Create("Board");
  board->AddComponent<FaceCamera>();
  rt.Frame();
  EXPECT_GT(glm::dot(board->transform()->forward(), cam->transform()->forward()), 0.9999f);
  // Turning the camera a second time shows that the board keeps following it and does not just
  // copy its direction once at the start.
  cam->transform()->SetForward({-1, 0, 0});
  rt.Frame();
  EXPECT_GT(glm::dot(board->transform()->forward(), Engine::Vec3(-1, 0, 0)), 0.9999f);
}

}  // namespace
