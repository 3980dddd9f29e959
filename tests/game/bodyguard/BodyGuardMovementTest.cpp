// The bodyguard's walk: the stick, the rectangle that travels with the star,
// turning, the walking flag and the gate of the component's enabled flag.
#include "tests/game/bodyguard/BodyguardRig.h"

namespace bodyguard_test {
namespace {

using Movement = BodyguardRig;

struct MoveCase {
  const char* name;
  Vec3 start;
  bool finger;
  Engine::Vec2 value;
  float starZ;
  int frames;
  Vec3 expected;
  bool walking;  // on the last frame
};

TEST_F(Movement, MovesInsideTheRectangleThatTravelsWithTheStar) {
  const float step = 5.0f / 60;  // walkSpeed per frame
  const MoveCase cases[] = {
      {"no finger: stays", {1, 0, 5}, false, {0, 0}, 0, 10, {1, 0, 5}, false},
      {"full right for 6 frames", {0, 0, 5}, true, {1, 0}, 0, 6, {6 * step, 0, 5}, true},
      {"forward", {0, 0, 5}, true, {0, 1}, 0, 6, {0, 0, 5 + 6 * step}, true},
      {"held against the right edge", {4.9f, 0, 5}, true, {1, 0}, 0, 30, {5, 0, 5}, false},
      {"held against the left edge", {-4.9f, 0, 5}, true, {-1, 0}, 0, 30, {-5, 0, 5}, false},
      {"held against the far edge", {0, 0, 19.9f}, true, {0, 1}, 0, 30, {0, 0, 20}, false},
      {"falls behind the star: pushed up to her z",
       {0, 0, 5},
       false,
       {0, 0},
       8,
       3,
       {0, 0, 8},
       false},
      {"far ahead of the star: pulled back", {0, 0, 40}, false, {0, 0}, 8, 3, {0, 0, 28}, false},
      {"height is left alone", {9, 2, 5}, false, {0, 0}, 0, 2, {5, 2, 5}, false},
  };
  bg->SetEnabled(false);
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    body->transform()->SetPositionAndRotation(c.start, Engine::Quat(1, 0, 0, 0));
    star->transform()->SetPosition({0, 0, c.starZ});
    if (c.finger)
      Hold(c.value.x, c.value.y);
    else
      Release();
    bg->SetEnabled(true);
    rt.Frames(c.frames);
    bg->SetEnabled(false);
    ExpectVec(body->transform()->position(), c.expected);
    EXPECT_EQ(animator->GetBool("isWalking"), c.walking);
  }
}

TEST_F(Movement, TheRectangleMovesWithAWalkingStar) {
  rt.Frame();
  for (int z = 1; z <= 10; ++z) {
    star->transform()->SetPosition({0, 0, static_cast<float>(z)});
    rt.Frame();
    EXPECT_GE(body->transform()->position().z, static_cast<float>(z));
  }
  EXPECT_FLOAT_EQ(body->transform()->position().z, 10);
}

TEST_F(Movement, AHeldForwardStickStopsHimJustPastTheFinishLine) {
  // The rectangle would let him 20 units ahead of her: past the line, the
  // arch behind it and the carpet's end. He stops 1.5 past the line, where
  // the levels' arches stand.
  SceneObject* finish = SceneObject::Create("FinishLine");
  finish->transform()->SetPosition({0, 0, 12});
  starController->finishLine = finish->transform();
  Hold(0.3f, 1);
  rt.Frames(5 * 60);
  ExpectVec(body->transform()->position(), {body->transform()->position().x, 0, 13.5f});
  EXPECT_FALSE(animator->GetBool("isWalking"));
  // She walks on to the line: he stays where he is, and never falls behind her.
  for (float z : {10.0f, 11.9f, 12.0f, 13.4f}) {
    star->transform()->SetPosition({0, 0, z});
    rt.Frames(3);
    EXPECT_FLOAT_EQ(body->transform()->position().z, 13.5f);
  }
  // Sideways along his last line he is still free.
  Hold(-1, 1);
  rt.Frames(3 * 60);
  EXPECT_FLOAT_EQ(body->transform()->position().z, 13.5f);
  EXPECT_FLOAT_EQ(body->transform()->position().x, -5);
}

TEST_F(Movement, TurnsTowardsTheMovementAtTheRotationSpeed) {
  bg->rotationSpeed = 60;
  Hold(1, 0);
  rt.Frames(30);  // half a second: 30 degrees of the 90 towards +x
  EXPECT_NEAR(Engine::Mathf::SignedAngle({0, 0, 1}, body->transform()->forward(), {0, 1, 0}), 30,
              0.5f);
  rt.Frames(120);
  ExpectVec(body->transform()->forward(), {1, 0, 0}, 1e-3f);
}

TEST_F(Movement, AStickAtItsCentreKeepsTheFacing) {
  body->transform()->SetRotation(Engine::Mathf::Euler(0, 40, 0));
  Hold(0, 0);
  rt.Frames(5);
  EXPECT_NEAR(Engine::Mathf::ToEuler(body->transform()->rotation()).y, 40, 1e-3f);
  ExpectVec(body->transform()->position(), {0, 0, 5});
}

TEST_F(Movement, ADisabledBodyguardIgnoresTheStick) {
  Hold(1, 1);
  bg->SetEnabled(false);
  rt.Frames(20);
  ExpectVec(body->transform()->position(), {0, 0, 5});
  bg->SetEnabled(true);
  rt.Frames(2);
  EXPECT_GT(body->transform()->position().x, 0);
}

TEST_F(Movement, AtTheFinishHeOnlyCelebratesWhileTheStarIsAlive) {
  rt.Frame();
  Hold(1, 0);
  starController->reachedPoint = true;
  starController->isAlive = false;
  rt.Frames(5);
  EXPECT_FALSE(animator->GetBool("levelWin"));
  ExpectVec(body->transform()->position(), {0, 0, 5});
  starController->isAlive = true;
  rt.Frames(5);
  EXPECT_TRUE(animator->GetBool("levelWin"));
  ExpectVec(body->transform()->position(), {0, 0, 5});
}

TEST_F(Movement, TheStickOfTheSceneIsUsedWhenNoneIsSet) {
  bg->twoAxisAnalog = nullptr;
  rt.Frame();
  EXPECT_EQ(bg->twoAxisAnalog.Get(), stick);
}

TEST_F(Movement, WithoutAStarHeWalksUnconfined) {
  Engine::LogCapture cap;
  bg->followingCharacter = nullptr;
  body->transform()->SetPosition({30, 0, 5});
  rt.Frames(2);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "followingCharacter"));
  ExpectVec(body->transform()->position(), {30, 0, 5});
}

}  // namespace
}  // namespace bodyguard_test
