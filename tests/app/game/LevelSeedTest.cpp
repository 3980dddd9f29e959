// The seed decides a level's crowd: which fan variant stands in which
// formation slot and so how the fans move; the same seed gives the same
// crowd, frame for frame. A few seconds of a shipped level, no full plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/bodyguard/GameSession.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/crowd/CrowdCharacterController.h"

namespace {

// A level with chasers, waiters and zigzag runners in mixed formations.
constexpr int kMixedLevel = 12;
// Frames the crowd runs once the first fan is awake.
constexpr int kFramesAwake = 60;
constexpr long kFrameLimit = 3000;

struct Crowd {
  std::vector<std::string> fans;  // variant per fan, in creation order
  std::string where;              // every fan's exact position, in the same order
};

Crowd Play(int level, std::uint32_t seed) {
  App::SessionSettings s;
  s.runtime.seed = seed;
  s.level = level;
  s.menus = true;  // the built-in player taps the start button and steers nothing
  s.levels = 1;
  App::GameSession session(s);
  std::string error;
  EXPECT_TRUE(session.Begin(error)) << error;
  long until = -1;
  while (session.Step() && session.frame() < kFrameLimit) {
    if (until < 0)
      for (const CrowdCharacterController* fan :
           Engine::FindObjectsOfType<CrowdCharacterController>())
        if (fan->isActive) until = session.frame() + kFramesAwake;
    if (until >= 0 && session.frame() >= until) break;
  }
  EXPECT_GE(until, 0) << "no fan of level " << level << " woke up";
  Crowd crowd;
  for (const CrowdCharacterController* fan :
       Engine::FindObjectsOfType<CrowdCharacterController>()) {
    crowd.fans.push_back(fan->sceneObject()->name);
    const Engine::Vec3 p = fan->transform()->position();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%a %a %a; ", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    crowd.where += buf;
  }
  return crowd;
}

TEST(LevelSeed, TheSameSeedReplaysTheCrowdExactly) {
  const Crowd first = Play(kMixedLevel, 1);
  ASSERT_FALSE(first.fans.empty());
  const Crowd again = Play(kMixedLevel, 1);
  EXPECT_EQ(again.fans, first.fans);
  EXPECT_EQ(again.where, first.where);
}

TEST(LevelSeed, NeighbouringSeedsFillTheFormationsDifferently) {
  const Crowd one = Play(kMixedLevel, 1);
  const Crowd two = Play(kMixedLevel, 2);
  ASSERT_EQ(one.fans.size(), two.fans.size());  // the slots are the level's, not the seed's
  int differ = 0;
  for (std::size_t i = 0; i < one.fans.size(); ++i) differ += one.fans[i] != two.fans[i];
  // Two coin flips or more per slot: unrelated seeds agree on well under
  // half of them; a seed that fails to reach the picks agrees on all.
  EXPECT_GE(differ, static_cast<int>(one.fans.size()) / 4);
  EXPECT_NE(one.where, two.where);
}

// The first level's formation has chasers only: the seed still picks
// calm or eager ones, so even the gentlest level is not played the same.
TEST(LevelSeed, EvenASingleKindFormationVariesWithTheSeed) {
  const Crowd base = Play(1, 1);
  bool varied = false;
  for (std::uint32_t seed = 2; seed <= 4 && !varied; ++seed) {
    const Crowd other = Play(1, seed);
    varied = other.fans != base.fans && other.where != base.where;
  }
  EXPECT_TRUE(varied);
}

}  // namespace
