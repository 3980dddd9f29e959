// Every level of the game manager's list, seed 1: the built-in player wins
// it, and left alone (the start button tapped, the stick never touched) it
// is lost.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/bodyguard/LevelValidator.h"
#include "engine/scene/Assets.h"

namespace {

// The level list as the main scene gives it, read from the files so that
// the table is known before any test runs.
int ShippedLevelCount() {
  try {
    const auto build =
        nlohmann::json::parse(Engine::Assets::ReadText("build.json", nullptr).value());
    const std::string main = build.at("scenes").at(0).at("path");
    const auto scene = nlohmann::json::parse(Engine::Assets::ReadText(main, nullptr).value());
    for (const auto& o : scene.at("objects"))
      for (const auto& c : o.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "BodyguardGameManager") {
          if (c.value("sceneConfiguration", "eSingleLevelLoop") != "eLevelList") return 1;
          return static_cast<int>(c.at("levelSceneList").at("levelSceneList").size());
        }
  } catch (const std::exception&) {
  }
  return 0;
}

struct LevelCase {
  int level;
  bool player;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << "level " << c.level << (c.player ? " with the built-in player" : " with no input");
}

std::vector<LevelCase> Cases() {
  std::vector<LevelCase> cases;
  for (int n = 1; n <= ShippedLevelCount(); ++n) {
    cases.push_back({n, true});
    cases.push_back({n, false});
  }
  return cases;
}

class ShippedLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ShippedLevel, IsWonByTheBuiltInPlayerAndLostWithNoInput) {
  const LevelCase c = GetParam();
  const App::LevelRun run = App::LevelValidator::PlayLevel(c.level, 1, c.player);
  ASSERT_TRUE(run.finished) << run.error;
  EXPECT_EQ(run.outcome.level, c.level);
  EXPECT_EQ(run.outcome.won, c.player) << run.outcome.Line() << " (" << run.mix.Text() << ")";
  if (run.outcome.won) {
    EXPECT_GT(run.outcome.life, 0);
  }
  EXPECT_GT(run.outcome.seconds, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(Cases()), [](const auto& info) {
  char name[32];
  std::snprintf(name, sizeof name, "Level%02d_%s", info.param.level,
                info.param.player ? "Player" : "NoInput");
  return std::string(name);
});

TEST(ShippedLevels, TheMainSceneListsLevels) { EXPECT_GT(ShippedLevelCount(), 0); }

}  // namespace
