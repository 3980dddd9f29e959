/*
 * Tests weighted picking, mostly through RetrieveWithRand with a given number, so that results are
 * exact. That number is scaled by the total weight and the item whose share covers it is expected,
 * in insertion order. The last test draws from the engine's generator instead and needs a fixed
 * seed to be repeatable.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "Z_External/KorvaneFramework/utils/WeightedRandom.h"
#include "engine/core/Random.h"

using Korvane::Utils::WeightedRandom;

namespace {

// The total is 4: "first" covers x from 0 up to 1, "second" covers nothing, and "third" covers 1
// up to 4.
WeightedRandom<std::string> OneZeroThree() {
  WeightedRandom<std::string> w;
  w.AddItem("first", 1);
  w.AddItem("second", 0);
  w.AddItem("third", 3);
  return w;
}

struct PickCase {
  float rand;
  std::optional<std::string> picked;
};

class WeightedPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(WeightedPick, Picks) {
  EXPECT_EQ(OneZeroThree().RetrieveWithRand(GetParam().rand), GetParam().picked);
}

INSTANTIATE_TEST_SUITE_P(Weights103, WeightedPick,
                         ::testing::Values(PickCase{0.0f, "first"},
                                           PickCase{0.2f, "first"},   // x = 0.8
                                           PickCase{0.25f, "third"},  // x = 1: weight 0 skipped
                                           PickCase{0.3f, "third"},   // x = 1.2
                                           PickCase{0.99f, "third"},
                                           PickCase{1.0f, std::nullopt},  // x == total
                                           PickCase{-5.0f, "first"}, PickCase{7.0f, std::nullopt}));

// With a total of 0 even x = 0 equals the total, so there is nothing to pick.
TEST(WeightedRandom, NoItemsOrZeroTotalPicksNone) {
  WeightedRandom<int> empty;
  EXPECT_EQ(empty.RetrieveWithRand(0.5f), std::nullopt);
  WeightedRandom<int> zeros;
  zeros.AddItem(1, 0);
  zeros.AddItem(2, -4);  // clamped to 0
  EXPECT_EQ(zeros.GetWeight(2), 0);
  EXPECT_EQ(zeros.RetrieveWithRand(0.0f), std::nullopt);
}

TEST(WeightedRandom, WeightAccessors) {
  WeightedRandom<std::string> w = OneZeroThree();
  w.SetWeight("third", -2);
  EXPECT_EQ(w.GetWeight("third"), 0);
  // Setting the weight of an unknown item must not add it; the getter answers -1 for an item that
  // is absent.
  w.SetWeight("missing", 5);
  EXPECT_EQ(w.GetWeight("missing"), -1);
  // By index the weight is stored as given, negative included.
  w.SetWeightIndex(0, -7);
  EXPECT_EQ(w.GetWeightIndex(0), -7);
  // Three items make 2 the last valid index, so 3 is just past the end: the write is ignored and
  // the read gives -1.
  w.SetWeightIndex(3, 4);
  EXPECT_EQ(w.GetWeightIndex(3), -1);
  EXPECT_EQ(w.GetWeightIndex(-1), -1);
}

TEST(WeightedRandom, ConstructedFromItemsKeepsOrder) {
  // The total is 2, so 0.25 gives x = 0.5, inside the first item, and 0.75 gives x = 1.5, inside
  // the second.
  WeightedRandom<int> w({{10, 1}, {20, 1}});
  EXPECT_EQ(w.RetrieveWithRand(0.25f), 10);
  EXPECT_EQ(w.RetrieveWithRand(0.75f), 20);
}

TEST(WeightedRandom, DistributionFollowsWeightsWithFixedSeed) {
  Engine::Random::InitState(1234);
  WeightedRandom<std::string> w = OneZeroThree();
  std::map<std::string, int> counts;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    auto picked = w.RetrieveWithRand();
    counts[picked ? *picked : "none"]++;
  }
  // count() is used because operator[] would insert the missing key.
  EXPECT_EQ(counts.count("second"), 0u);
  // The standard deviation of this share is about 0.003 for 20000 draws, so 0.02 leaves more than
  // six of them.
  EXPECT_NEAR(counts["first"] / static_cast<double>(n), 0.25, 0.02);
  EXPECT_NEAR(counts["third"] / static_cast<double>(n), 0.75, 0.02);
  // The same seed replays the same picks.
  Engine::Random::InitState(1234);
  auto a = w.RetrieveWithRand();
  // Without this second reset the next pick would use the following number of the sequence.
  Engine::Random::InitState(1234);
  EXPECT_EQ(w.RetrieveWithRand(), a);
}

}  // namespace
