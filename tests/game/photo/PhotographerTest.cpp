/*
 * Tests two kinds of flash: a photographer who flashes at random once the star has arrived, and a
 * timed flash that runs by itself. The photographer tests share a fixture with a motionless star
 * and set her arrival flag directly. Since the flashes are random, the tests check frequencies and
 * bounds over many frames, not single outcomes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/runtime/Runtime.h"
#include "game/level/StarController.h"
#include "game/photo/CameraFlash.h"
#include "game/photo/PhotographController.h"

namespace {

using Engine::SceneObject;
using Engine::Vec3;

class Photographer : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* starObject = SceneObject::Create("Star");
    starObject->transform()->SetPosition({0, 0, 20});
    star = starObject->AddComponent<StarController>();
    star->SetEnabled(false);  // she stands where the test puts her
  }

  PhotographController* AddPhotographer(int flashFrequency) {
    SceneObject* o = SceneObject::Create("Photographer");
    // The star has the same z and stands five units to the left, so facing her means a forward
    // vector of exactly (-1, 0, 0).
    o->transform()->SetPosition({5, 0, 20});
    light = o->AddComponent<Engine::Light>();
    auto* p = o->AddComponent<PhotographController>();
    p->flashLight = light;
    p->flashFrequency = flashFrequency;
    return p;
  }

  Engine::Runtime rt;
  StarController* star = nullptr;
  Engine::Light* light = nullptr;
};

class PhotographerFrequency : public Photographer, public ::testing::WithParamInterface<int> {};

TEST_P(PhotographerFrequency, LightStaysOffBeforeTheStarReachesTheFinish) {
  AddPhotographer(GetParam());
  for (int i = 0; i < 60; ++i) {
    // Switched on before every frame, so the light can only be off afterwards if the controller
    // turns it off each time.
    light->SetEnabled(true);
    rt.Frame();
    ASSERT_FALSE(light->IsEnabled()) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, PhotographerFrequency,
                         ::testing::Values(-1, 0, 1, 2, 5, 100));

TEST_F(Photographer, AtTheFinishFacesTheStarAndFlashesAtRandom) {
  PhotographController* p = AddPhotographer(5);
  star->reachedPoint = true;
  int lit = 0;
  const int frames = 4000;
  for (int i = 0; i < frames; ++i) {
    rt.Frame();
    if (light->IsEnabled()) ++lit;
  }
  const Vec3 forward = p->transform()->forward();
  EXPECT_NEAR(forward.x, -1, 1e-4f);
  EXPECT_NEAR(forward.z, 0, 1e-4f);
  // One frame in four on average.
  EXPECT_NEAR(static_cast<double>(lit) / frames, 0.25, 0.03);
}

// Frequency 2 leaves only the number 1, so both draws always match and the light never goes out.
// From 1 downwards the range is empty and the light must stay off.
struct LowFrequencyCase {
  int flashFrequency;
  bool alwaysOn;
};

class PhotographerLowFrequency : public Photographer,
                                 public ::testing::WithParamInterface<LowFrequencyCase> {};

// Two draws from [1, 1] every frame; below that there is nothing to draw from.
TEST_P(PhotographerLowFrequency, AtTheFinish) {
  AddPhotographer(GetParam().flashFrequency);
  star->reachedPoint = true;
  for (int i = 0; i < 30; ++i) {
    rt.Frame();
    ASSERT_EQ(light->IsEnabled(), GetParam().alwaysOn) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, PhotographerLowFrequency,
                         ::testing::Values(LowFrequencyCase{2, true}, LowFrequencyCase{1, false},
                                           LowFrequencyCase{0, false},
                                           LowFrequencyCase{-3, false}));

TEST_F(Photographer, WithoutAStarStaysOff) {
  // The star is removed before the photographer is added, so he has none from his first frame on.
  Engine::DestroyImmediate(star->sceneObject());
  AddPhotographer(2);
  rt.Frames(10);
  EXPECT_FALSE(light->IsEnabled());
}

TEST(CameraFlashTiming, LightsForATenthThenWaitsBetweenAFifthAndOneSecond) {
  Engine::Runtime rt;
  SceneObject* o = SceneObject::Create("Flash");
  auto* light = o->AddComponent<Engine::Light>();
  light->SetEnabled(false);
  o->AddComponent<CameraFlash>()->cameraFlash = light;

  const float frame = 1.0f / 60.0f;
  const float eps = 1e-3f;
  std::vector<float> starts;
  bool wasOn = false;
  float onSince = 0;
  // Covers 30 seconds in 1800 frames. The loop compares each frame with the one before and notes
  // the moments when the light changes.
  for (int i = 0; i < 60 * 30; ++i) {
    rt.Frame();
    const bool on = light->IsEnabled();
    const float now = Engine::Time::time;
    if (on && !wasOn) {
      starts.push_back(now);
      onSince = now;
    }
    if (!on && wasOn) {
      // The light can only change on a frame, so it may stay on up to one frame longer than
      // flashDuration, but never shorter.
      const float lit = now - onSince;
      EXPECT_GE(lit, CameraFlash::flashDuration - eps);
      EXPECT_LE(lit, CameraFlash::flashDuration + frame + eps);
    }
    wasOn = on;
  }
  ASSERT_GE(starts.size(), 20u);
  // The start values lie outside the expected range, so the first gap replaces both.
  float shortest = 10, longest = 0;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    // Measured from one start to the next, so the interval includes the time the light is on.
    const float gap = starts[i] - starts[i - 1];
    shortest = std::min(shortest, gap);
    longest = std::max(longest, gap);
    EXPECT_GE(gap, CameraFlash::minInterval - eps);
    EXPECT_LE(gap, CameraFlash::maxInterval + frame + eps);
  }
  // The draws spread over the whole range.
  EXPECT_LT(shortest, 0.35f);
  // A fixed interval could satisfy the bounds above. Needing both a short and a long gap shows
  // that the length really varies.
  EXPECT_GT(longest, 0.85f);
}

}  // namespace
