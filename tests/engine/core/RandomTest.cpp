/*
 * Pins down the behaviour of the engine's static random generator: exact outputs for known seeds,
 * saving and restoring its state, the bounds of each kind of range, and the statistical quality of
 * the draws. Every draw advances one state shared by the whole program, so the fixture reseeds it
 * before each test and most tests then set the seed or state they need. Some tests check exact
 * values and others check bounds or averages over many draws. The seeds are fixed, so even the
 * statistical checks give the same result on every run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace Engine {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  // The generator's state outlives a test, so without this reseed a result would depend on which
  // tests ran earlier.
  void SetUp() override { Random::InitState(12345); }
};

// Frozen outputs: a change here means seeded runs and recordings no longer replay.
TEST_F(RandomTest, SeedingAndSequenceAreFrozen) {
  Random::InitState(42);
  EXPECT_EQ(Random::GetState(),
            (Random::State{0x2feb6e95u, 0xbdd73226u, 0xb266f103u, 0x28efe333u}));
  // The integers and the floats below come from the same raw draws after the same seed: 0.35944740
  // scaled to 0..1000 gives 359, 0.34483246 gives 344. A change to either mapping alone breaks
  // only its own list.
  const int expectedInts[] = {359, 344, 863, 541, 949, 611, 183, 780};
  for (int expected : expectedInts) EXPECT_EQ(Random::Range(0, 1000), expected);

  Random::InitState(42);
  const float expectedFloats[] = {0.35944740f, 0.34483246f, 0.86398302f, 0.54120511f};
  for (float expected : expectedFloats) EXPECT_FLOAT_EQ(Random::value(), expected);

  Random::InitState(-1);
  EXPECT_EQ(Random::GetState(),
            (Random::State{0xaff181c0u, 0x73b13ba2u, 0x1340d3b4u, 0x61204305u}));
}

// Runs use seeds 1, 2, 3...: their first draws (a formation's picks, one
// coin flip each) must be as unrelated as those of distant seeds, both from
// seed to seed and from draw to draw within a seed.
TEST_F(RandomTest, NeighbouringSeedsGiveUnrelatedFirstDraws) {
  constexpr int kSeeds = 1000, kDraws = 16;
  std::vector<std::vector<int>> flips(kSeeds);
  for (int seed = 1; seed <= kSeeds; ++seed) {
    Random::InitState(seed);
    for (int i = 0; i < kDraws; ++i) flips[seed - 1].push_back(Random::Range(0, 2));
  }
  // Agreement of two unrelated coin flips over 1000 seeds: 0.5, give or take 0.016.
  constexpr double kTolerance = 0.08;
  // The tolerance is about five standard deviations wide because there are many checks: 16 draws
  // compared between neighbouring seeds, plus 120 pairs of draws within a seed.
  for (int i = 0; i < kDraws; ++i) {
    int agree = 0;
    for (int k = 0; k + 1 < kSeeds; ++k) agree += flips[k][i] == flips[k + 1][i];
    EXPECT_NEAR(agree / double(kSeeds - 1), 0.5, kTolerance) << "draw " << i << ", seed n and n+1";
    for (int j = i + 1; j < kDraws; ++j) {
      int same = 0;
      for (int k = 0; k < kSeeds; ++k) same += flips[k][i] == flips[k][j];
      EXPECT_NEAR(same / double(kSeeds), 0.5, kTolerance) << "draws " << i << " and " << j;
    }
  }
}

TEST_F(RandomTest, SameSeedReplaysAndOtherSeedsDiffer) {
  const auto draw = [] {
    std::vector<int> v;
    // With about a million possible values per draw, two different seeds cannot plausibly agree on
    // all 32.
    for (int i = 0; i < 32; ++i) v.push_back(Random::Range(0, 1 << 20));
    return v;
  };
  Random::InitState(7);
  const std::vector<int> first = draw();
  Random::InitState(7);
  EXPECT_EQ(draw(), first);
  Random::InitState(8);
  EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, RestoringTheStateReplaysTheSequence) {
  // Moves away from the freshly seeded state, so the test covers a state saved in mid-sequence.
  for (int i = 0; i < 5; ++i) Random::value();
  const Random::State saved = Random::GetState();
  const float a = Random::value();
  const int b = Random::Range(-50, 50);
  const Vec3 c = Random::onUnitSphere();
  Random::SetState(saved);
  // The replay must make the same calls in the same order, because each one moves the shared state
  // on.
  EXPECT_EQ(Random::value(), a);
  EXPECT_EQ(Random::Range(-50, 50), b);
  EXPECT_EQ(Random::onUnitSphere(), c);
}

TEST_F(RandomTest, AllZeroStateIsRefused) {
  // An xorshift generator that reaches all zeros yields zero for ever, so SetState logs an error
  // and keeps the state it had.
  const Random::State before = Random::GetState();
  LogCapture cap;
  Random::SetState(Random::State{});
  EXPECT_TRUE(cap.Contains(LogType::Error, "all-zero"));
  EXPECT_EQ(Random::GetState(), before);
}

TEST_F(RandomTest, IntRangeStaysInsideAndNeverReturnsTheExcludedEnd) {
  struct Case {
    int min, max;
    // Wider than int so that the count of possible results, highest - lowest + 1, cannot overflow
    // for the full-range cases.
    long long lowest, highest;  // inclusive bounds of the results
    bool exhaustive;            // small enough to see every value
  };
  const Case cases[] = {
      {0, 10, 0, 9, true},
      {-5, 5, -5, 4, true},
      {3, 4, 3, 3, true},
      {7, 7, 7, 7, true},
      {5, -5, -4, 5, true},
      {-3, -1, -3, -2, true},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1LL, false},
      {INT_MAX, INT_MIN, INT_MIN + 1LL, INT_MAX, false},
  };
  // The first argument is included and the second excluded, even when reversed: (5, -5) gives
  // -4..5, ten values. Equal ends such as (7, 7) return that one value.
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int r = Random::Range(c.min, c.max);
      ASSERT_GE(r, c.lowest) << c.min << ".." << c.max;
      ASSERT_LE(r, c.highest) << c.min << ".." << c.max;
      seen.insert(r);
    }
    // At most ten values are possible here, so 2000 draws see each of them unless one is
    // unreachable.
    if (c.exhaustive) {
      EXPECT_EQ(static_cast<long long>(seen.size()), c.highest - c.lowest + 1)
          << c.min << ".." << c.max;
    }
  }
}

TEST_F(RandomTest, ExtremeDrawsHitTheEndsOfTheRanges) {
  // With s0 = 0 the next output is s3 ^ (s3 >> 19): these states give all ones and zero.
  const Random::State allOnes{0, 1, 1, 0xffffe000u}, zero{0, 1, 1, 0};
  // SetState comes before every draw because the draw itself advances the state. The comparisons
  // are exact, so interpolation that rounds to just beside 0.7f would fail.
  Random::SetState(allOnes);
  EXPECT_EQ(Random::value(), 1.0f);
  Random::SetState(allOnes);
  EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.7f);
  Random::SetState(allOnes);
  EXPECT_EQ(Random::Range(0, 10), 9);
  // The two middle words do not affect this output, but they keep the state from being all zeros,
  // which SetState would refuse.
  Random::SetState(zero);
  EXPECT_EQ(Random::value(), 0.0f);
  Random::SetState(zero);
  EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.1f);
  Random::SetState(zero);
  EXPECT_EQ(Random::Range(0, 10), 0);
}

TEST_F(RandomTest, FloatRangeIsInclusiveInEitherOrder) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{0, 1}, {-2, 3}, {5, 5}, {3, -2}, {-1e-3f, 1e-3f}};
  for (const Case& c : cases) {
    const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    for (int i = 0; i < 2000; ++i) {
      const float r = Random::Range(c.a, c.b);
      ASSERT_GE(r, lo);
      ASSERT_LE(r, hi);
    }
  }
  for (int i = 0; i < 2000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

// Each bucket expects 1000 hits with a standard deviation of about 30, so the limits lie five
// deviations either side.
TEST_F(RandomTest, IntRangeIsEvenlySpread) {
  int counts[10] = {};
  for (int i = 0; i < 10000; ++i) ++counts[Random::Range(0, 10)];
  for (int n : counts) {
    EXPECT_GT(n, 850);
    EXPECT_LT(n, 1150);
  }
}

TEST_F(RandomTest, GeometricDrawsStayOnTheirShapes) {
  Vec3 sum(0);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0f + 1e-6f);
    ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
    const Vec3 s = Random::onUnitSphere();
    ASSERT_NEAR(glm::length(s), 1.0f, 1e-5f);
    // Evenly spread unit vectors nearly cancel out: the mean of 2000 has a length of about 0.02,
    // while a bias towards one side would push it past 0.1.
    sum += s;
    ASSERT_NEAR(glm::length(Random::rotation()), 1.0f, 1e-5f);
  }
  EXPECT_LT(glm::length(sum / 2000.0f), 0.1f);  // spread over the whole sphere
}

TEST_F(RandomTest, ColorHSVStaysInsideItsRanges) {
  for (int i = 0; i < 500; ++i) {
    // The hue range keeps clear of the wrap at red, and saturation and value stay well above zero,
    // where hue would be undefined. The tolerances below absorb the rounding of the trip through
    // RGB and back.
    const Color c = Random::ColorHSV(0.2f, 0.3f, 0.5f, 0.6f, 0.7f, 0.8f);
    EXPECT_EQ(c.a, 1.0f);
    float h, s, v;
    Mathf::RGBToHSV(c, h, s, v);
    ASSERT_GE(h, 0.2f - 1e-4f);
    ASSERT_LE(h, 0.3f + 1e-4f);
    ASSERT_GE(s, 0.5f - 1e-4f);
    ASSERT_LE(s, 0.6f + 1e-4f);
    ASSERT_GE(v, 0.7f - 1e-4f);
    ASSERT_LE(v, 0.8f + 1e-4f);
  }
}

}  // namespace
}  // namespace Engine
