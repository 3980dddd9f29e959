// The fixed inputs that the level validation plays against every level: what
// each puts on the stick, that the stick they hold really carries the
// bodyguard that way through the touches a person's finger makes, and the
// verdict the validation draws from the outcomes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/bodyguard/BodyguardBot.h"
#include "app/bodyguard/FixedInput.h"
#include "app/bodyguard/GameSession.h"
#include "app/bodyguard/LevelValidator.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/level/Level.h"

namespace {
using App::FixedInput;

TEST(FixedInput, EveryStrategyHasItsStickValueAndName) {
  struct Case {
    FixedInput input;
    float t;
    const char* name;
    float x, y;
  };
  const Case cases[] = {
      {{FixedInput::eNone, 0, 0}, 1, "none", 0, 0},
      {{FixedInput::eHold, 0, 0}, 5, "N", 0, 1},
      {{FixedInput::eHold, 90, 0}, 0, "E", 1, 0},
      {{FixedInput::eHold, 225, 0}, 3, "SW", -std::sqrt(0.5f), -std::sqrt(0.5f)},
      {{FixedInput::eHold, 270, 0}, 0, "W", -1, 0},
      {{FixedInput::eHold, 30, 0}, 0, "hold 30", 0.5f, std::sqrt(0.75f)},
      // A sweep starts at the centre going right, is fully left at three quarters.
      {{FixedInput::eSweep, 0, 2}, 0, "sweep 2s", 0, 0},
      {{FixedInput::eSweep, 0, 2}, 0.5f, "sweep 2s", 1, 0},
      {{FixedInput::eSweep, 0, 4}, 3, "sweep 4s", -1, 0},
      {{FixedInput::eSweep, 0, 2.5f}, 0, "sweep 2.5s", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.input.Name(), c.name);
    const Engine::Vec2 v = c.input.Stick(c.t);
    EXPECT_NEAR(v.x, c.x, 1e-4f);
    EXPECT_NEAR(v.y, c.y, 1e-4f);
  }
  // No touch, every compass direction once, two sweeps.
  std::vector<std::string> names;
  for (const FixedInput& in : FixedInput::All()) names.push_back(in.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"none", "N", "NE", "E", "SE", "S", "SW", "W", "NW",
                                             "sweep 2s", "sweep 4s"}));
}

// The first shipped level (a short carpet, three fans), the stick held one
// way from the start tap on: after a second of play the bodyguard has gone
// that way. The star is still on her way to her starting point then, behind
// him, so her rectangle does not carry him yet.
TEST(FixedInput, AHeldStickMovesTheBodyguardThatWay) {
  struct Case {
    float heading;
    float dx, dz;  // the direction expected
  };
  for (const Case c : {Case{90, 1, 0}, Case{270, -1, 0}, Case{0, 0, 1}}) {
    SCOPED_TRACE(c.heading);
    App::SessionSettings s;
    s.runtime.headless = true;
    s.runtime.render = false;
    s.runtime.seed = 1;
    s.runtime.openPreferences = false;
    s.level = 1;
    App::GameSession session(s);
    std::string error;
    ASSERT_TRUE(session.Begin(error)) << error;
    App::BodyguardBot bot(FixedInput{FixedInput::eHold, c.heading, 0});
    auto step = [&] {
      bot.BeforeFrame();
      return session.Step();
    };
    const Level* level = nullptr;
    for (int i = 0; i < 600 && !(level && level->currentState == Level::ePlaying); ++i) {
      ASSERT_TRUE(step());
      level = Engine::FindObjectOfType<Level>();
    }
    ASSERT_TRUE(level && level->currentState == Level::ePlaying);
    const BodyGuardController* guard = level->playerController.Get();
    ASSERT_TRUE(guard);
    const Engine::Vec3 before = guard->transform()->position();
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(step());
    const Engine::Vec3 moved = guard->transform()->position() - before;
    EXPECT_GT(moved.x * c.dx + moved.z * c.dz, 1.0f) << moved.x << ", " << moved.z;
    EXPECT_LT(std::abs(moved.x * c.dz - moved.z * c.dx), 0.5f) << moved.x << ", " << moved.z;
  }
}

App::LevelPlay Play(int level, int strategy, bool won, std::uint32_t seed = 1) {
  App::LevelPlay p;
  p.level = level;
  p.seed = seed;
  p.strategy = strategy;
  p.run.finished = true;
  p.run.outcome.won = won;
  p.run.outcome.level = level;
  p.run.outcome.seconds = 20;
  p.run.outcome.life = won ? 2 : 0;
  p.run.outcome.maxLife = 3;
  return p;
}

TEST(LevelValidatorVerdict, AFixedInputMayWinOnlyATutorial) {
  const int none = 0, north = 1, sweep = static_cast<int>(FixedInput::All().size()) - 1;
  struct Case {
    const char* what;
    std::vector<App::LevelPlay> plays;
    std::vector<std::string> problems;
  };
  App::LevelPlay unfinished = Play(4, north, false, 7);
  unfinished.run.finished = false;
  unfinished.run.error = "no outcome";
  const Case cases[] = {
      {"every fixed input loses, the player wins",
       {Play(3, -1, true), Play(3, none, false), Play(3, north, false), Play(3, sweep, false)},
       {}},
      {"a steady stick wins a tutorial", {Play(2, -1, true), Play(2, north, true)}, {}},
      {"a steady stick wins level 3",
       {Play(3, -1, true), Play(3, north, true, 2)},
       {"level 3, seed 2: won with fixed input \"N\""}},
      {"a sweep wins a late level",
       {Play(20, sweep, true)},
       {"level 20, seed 1: won with fixed input \"sweep 4s\""}},
      {"no touch wins even a tutorial",
       {Play(1, none, true)},
       {"level 1, seed 1: won with fixed input \"none\""}},
      {"the player loses",
       {Play(5, -1, false, 3)},
       {"level 5, seed 3: lost by the built-in player"}},
      {"a play without an outcome",
       {unfinished},
       {"level 4, seed 7: no outcome with fixed input \"N\" (no outcome)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(App::LevelValidator::Problems(c.plays), c.problems);
  }
}

TEST(LevelValidatorVerdict, TheTableShowsLeastLifeAndLongestSurvival) {
  std::vector<App::LevelPlay> plays{Play(1, -1, true, 1), Play(1, -1, true, 2),
                                    Play(1, 1, false, 1), Play(1, 1, true, 2),
                                    Play(1, 2, false, 1)};
  plays[1].run.outcome.life = 1;
  plays[4].run.outcome.seconds = 31.25f;
  const std::string table = App::LevelValidator::Table(plays, 1, 1, 2);
  EXPECT_NE(table.find("2/2 won 1/3"), std::string::npos) << table;
  EXPECT_NE(table.find("WON 1/2"), std::string::npos) << table;
  EXPECT_NE(table.find("31.2"), std::string::npos) << table;
}

}  // namespace
