// Particle systems: bursts, one-shot ending, looping, Stop and Emit, all
// simulated headless.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace Engine;

// Steps a headless runtime frame by frame and checks how a particle system's play state and live
// count change with time. The tests start from one system, a single burst of 20 at time 0 with no
// steady emission, and alter it where needed. Frame counts stand for time at 60 per second, so the
// expected values follow from comparing elapsed frames with the lifetime and the duration.
class ParticleTest : public ::testing::Test {
 protected:
  ParticleSystem* OneShot(bool playOnAwake = true) {
    auto* o = SceneObject::Create("Burst");
    // Configure before Awake: add to an inactive object, then activate.
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->duration = 1.0f;
    p->looping = false;
    p->startLifetime = 0.5f;
    p->emissionRate = 0;
    p->bursts = {{0.0f, 20}};
    p->playOnAwake = playOnAwake;
    o->SetActive(true);
    return p;
  }
  Runtime rt_;  // 1/60 s frames
};

TEST_F(ParticleTest, BurstEndsOnceDurationAndLifetimeHavePassed) {
  ParticleSystem* p = OneShot();
  // The first frame fires the burst; with the 40 that follow, 41 / 60 is 0.68 s, past the 0.5 s
  // lifetime but short of the 1 s duration.
  rt_.Frame();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 20);
  rt_.Frames(40);  // ~0.68 s: particles died, duration not over
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_TRUE(p->isPlaying());
  rt_.Frames(25);  // past 1 s
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->isStopped());
  rt_.Frames(60);
  EXPECT_EQ(p->particleCount(), 0) << "a one-shot must not burst again";
}

TEST_F(ParticleTest, LongLivedParticlesKeepAOneShotPlayingPastItsDuration) {
  ParticleSystem* p = OneShot();
  p->startLifetime = 2.0f;
  // Clearing and replaying starts a new run, so the burst is made with the 2 s lifetime set above.
  p->Stop(ParticleStopBehavior::StopEmittingAndClear);
  p->Play();
  rt_.Frames(90);  // 1.5 s: duration over, particles alive
  EXPECT_EQ(p->particleCount(), 20);
  EXPECT_TRUE(p->isPlaying());
  rt_.Frames(40);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleTest, LoopingBurstsRepeatEveryCycle) {
  ParticleSystem* p = OneShot();
  p->looping = true;
  // Particles die well before the next 1 s cycle, so the count falls to 0 and each burst shows as
  // a rise: at 0, 1, 2 and 3 s.
  p->startLifetime = 0.2f;
  int bursts = 0, last = 0;
  for (int i = 0; i < 200; ++i) {  // 3.3 s
    rt_.Frame();
    if (p->particleCount() > last) ++bursts;
    last = p->particleCount();
  }
  EXPECT_EQ(bursts, 4);
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(ParticleTest, StopAndEmitWithoutPlaying) {
  ParticleSystem* p = OneShot(false);
  rt_.Frames(5);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 0);
  p->Emit(7);
  EXPECT_EQ(p->particleCount(), 7);
  p->Clear();
  EXPECT_EQ(p->particleCount(), 0);
  p->Play();
  rt_.Frame();
  EXPECT_EQ(p->particleCount(), 20);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 20) << "stopping emission keeps live particles";
}

TEST_F(ParticleTest, ColourAndSizeFollowTheLifetime) {
  ParticleSystem* p = OneShot();
  p->colorOverLifetime = true;
  p->colorOverLifetimeStart = Color(1, 1, 1, 1);
  p->colorOverLifetimeEnd = Color(1, 1, 1, 0);
  p->sizeOverLifetime = true;
  p->sizeOverLifetimeStart = 1;
  p->sizeOverLifetimeEnd = 0;
  // 16 / 60 is 0.27 s of a 0.5 s lifetime, so the size has shrunk from 1 to about 0.47.
  rt_.Frames(16);  // about half the lifetime
  ASSERT_GT(p->particleCount(), 0);
  const Particle& pt = p->particles().front();
  EXPECT_NEAR(p->CurrentColor(pt).a, 1 - pt.age / pt.lifetime, 1e-5f);
  EXPECT_LT(p->CurrentSize(pt), 0.6f);
  EXPECT_GT(p->CurrentSize(pt), 0.3f);
}

}  // namespace
