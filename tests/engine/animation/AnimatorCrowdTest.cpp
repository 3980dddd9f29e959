// What the animation system saves on a seen crowd: characters far from the
// camera pose at lower rates while their clocks and state machines stay
// exact, and characters of one rig in the same state share one pose that is
// the pose each would have evaluated.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AnimatorTestRig.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"

using AnimTest::Rig;

namespace {

constexpr float kFrame = 1.0f / 60;

// A drawn run with a camera at z = -10 looking down +z. Frames run only the
// animation pass, so that nothing needs a GL context.
struct SeenWorld {
  std::unique_ptr<Engine::Runtime> rt;
  Engine::AnimationSystem* animation = nullptr;

  SeenWorld() {
    Engine::RuntimeOptions o;
    o.render = true;
    o.width = 540;
    o.height = 960;
    rt = std::make_unique<Engine::Runtime>(o);
    auto* cam = Engine::SceneObject::Create("Camera");
    cam->transform()->SetPosition({0, 1, -10});
    cam->AddComponent<Engine::Camera>();
    animation = rt->GetSystem<Engine::AnimationSystem>();
  }
  ~SeenWorld() { Engine::AnimationSystem::crowdShortcuts = true; }

  std::unique_ptr<Rig> Fan(Engine::Vec3 at, float normalizedTime) {
    auto rig = std::make_unique<Rig>();
    rig->root->transform()->SetPosition(at);
    rig->animator->cullingMode = Engine::AnimatorCullingMode::CullUpdateTransforms;
    rig->animator->Play("Walk", 0, normalizedTime);  // yaw 0 -> 90 over one second
    return rig;
  }
  void Frame() { animation->AfterUpdate(kFrame); }
};

Engine::Quat ArmAfterFrames(bool shortcuts, float normalizedTime, int frames) {
  SeenWorld w;
  Engine::AnimationSystem::crowdShortcuts = shortcuts;
  std::vector<std::unique_ptr<Rig>> fans;
  for (int i = 0; i < 3; ++i)
    fans.push_back(w.Fan({static_cast<float>(i) - 1, 0, 0}, normalizedTime));
  for (int i = 0; i < frames; ++i) w.Frame();
  if (shortcuts) {
    EXPECT_EQ(w.animation->lastSeen(), 3);
    EXPECT_EQ(w.animation->lastComposed(), 1);
    EXPECT_EQ(w.animation->lastShared(), 2);
  }
  for (const auto& f : fans) EXPECT_EQ(f->arm->localRotation(), fans[0]->arm->localRotation());
  return fans[0]->arm->localRotation();
}

TEST(AnimatorCrowd, NearCharactersInOneStateShareThePoseEachWouldEvaluate) {
  for (int frames : {1, 7, 30}) {
    const Engine::Quat shared = ArmAfterFrames(true, 0.1f, frames);
    const Engine::Quat own = ArmAfterFrames(false, 0.1f, frames);
    EXPECT_EQ(shared, own) << frames << " frames";
  }
}

// A character given another controller poses from its new clips, even in
// the state and at the time that another character of its old rig plays.
TEST(AnimatorCrowd, ChangingTheControllerLeavesTheSharedPoses) {
  const std::string file =
      (std::filesystem::temp_directory_path() / "AnimatorCrowdHold.controller.json").string();
  std::ofstream(file) << R"({ "layers": [ { "defaultState": "Hold", "states": [
      { "name": "Other" },
      { "name": "Hold", "clip": { "name": "Hold", "length": 1, "loop": true,
          "curves": [ { "path": "Arm", "rotation": [[0, 0, 45, 0], [1, 0, 45, 0]] } ] } } ] } ] })";
  SeenWorld w;
  auto a = w.Fan({-1, 0, 0}, 0.1f);
  auto b = w.Fan({1, 0, 0}, 0.1f);
  for (int i = 0; i < 3; ++i) w.Frame();
  // Walk is the second state of the old controller, Hold of the new one.
  b->animator->controller = file;
  a->animator->Play("Walk", 0, 0);
  for (int i = 0; i < 3; ++i) w.Frame();
  EXPECT_NEAR(b->ArmYaw(), 45, 1e-3f);
  EXPECT_GT(a->ArmYaw(), 1);
  EXPECT_LT(a->ArmYaw(), 10);
  std::filesystem::remove(file);
}

struct RateCase {
  const char* name;
  float z;   // the camera stands at -10
  int rate;  // frames per pose
};

class AnimatorCrowdRate : public ::testing::TestWithParam<RateCase> {};

// A character that always animates stands beside the culled one as the
// clock: it poses exactly every frame.
TEST_P(AnimatorCrowdRate, PosesEveryFewFramesWhileItsStateMachineKeepsExactTime) {
  const RateCase& c = GetParam();
  SeenWorld w;
  auto fan = w.Fan({0, 0, c.z}, 0);
  auto clock = w.Fan({0.5f, 0, c.z}, 0);
  clock->animator->cullingMode = Engine::AnimatorCullingMode::AlwaysAnimate;
  for (auto* a : {fan->animator, clock->animator}) a->Play("Idle");
  constexpr int kFrames = 48;
  int poses = 0, stale = 0, longestStale = 0;
  Engine::Quat last = fan->arm->localRotation();
  for (int i = 0; i < kFrames; ++i) {
    // Walking from frame 5: the transition must start and end on the same
    // frames for both.
    if (i == 5)
      for (auto* a : {fan->animator, clock->animator}) a->SetBool("Walking", true);
    w.Frame();
    const auto mine = fan->animator->GetCurrentAnimatorStateInfo(0);
    const auto exact = clock->animator->GetCurrentAnimatorStateInfo(0);
    ASSERT_EQ(mine.fullPathHash, exact.fullPathHash) << "frame " << i;
    ASSERT_EQ(mine.normalizedTime, exact.normalizedTime) << "frame " << i;
    ASSERT_EQ(fan->animator->IsInTransition(0), clock->animator->IsInTransition(0))
        << "frame " << i;
    // From frame 12 the arm moves every frame.
    const bool moved = fan->arm->localRotation() != last;
    last = fan->arm->localRotation();
    if (c.rate == 1) {
      EXPECT_EQ(fan->arm->localRotation(), clock->arm->localRotation());
    }
    if (i < 12) continue;
    if (moved) {
      ++poses;
      stale = 0;
    } else {
      longestStale = std::max(longestStale, ++stale);
    }
  }
  EXPECT_TRUE(fan->animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_GE(poses, (kFrames - 12) / c.rate);
  EXPECT_LE(poses, (kFrames - 12) / c.rate + 1);
  EXPECT_LE(longestStale, c.rate - 1);
  // Behind by at most the skipped frames plus the rounding of its clip time.
  const float lag = 90.0f * (static_cast<float>(c.rate) - 1 + c.rate / 2.0f) * kFrame;
  EXPECT_NEAR(fan->ArmYaw(), clock->ArmYaw(), lag + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorCrowdRate,
                         ::testing::Values(RateCase{"Near", 5, 1}, RateCase{"Middle", 30, 2},
                                           RateCase{"Far", 50, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorCrowd, WithoutShortcutsFarCharactersPoseEveryFrame) {
  SeenWorld w;
  Engine::AnimationSystem::crowdShortcuts = false;
  auto fan = w.Fan({0, 0, 50}, 0.1f);
  for (int i = 0; i < 4; ++i) {
    const Engine::Quat before = fan->arm->localRotation();
    w.Frame();
    EXPECT_NE(fan->arm->localRotation(), before) << "frame " << i;
  }
}

}  // namespace
