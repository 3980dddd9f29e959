// A short soak: the game plays level after level with the built-in player,
// as scripts/soak does for hundreds of levels, and must finish every one
// without a crash and without a single error line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reliability/ChildProcess.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;
using Reliability::ChildProcess;

namespace {

// Two levels: the second starts only through the first one's end panel.
TEST(SoakTest, LevelAfterLevelWithoutErrors) {
  const TestSupport::TempDataDir dir("soak");
  const fs::path data = dir.data();
  constexpr int kLevels = 2;
  ChildProcess game(BODYGUARD_APP_PATH,
                    {"--headless", "--autoplay", "--levels", std::to_string(kLevels), "--seed", "7",
                     "--fresh", "--data-dir", data.string()});
  ASSERT_TRUE(game.started());
  EXPECT_EQ(game.Wait(280), 0) << game.Output();
  int outcomes = 0;
  for (const std::string& line : game.stdoutLines())
    outcomes += line.rfind("level ", 0) == 0 && line.find(": ") != std::string::npos;
  EXPECT_EQ(outcomes, kLevels) << game.Output();
  for (const std::string& line : game.stderrLines())
    EXPECT_NE(line.rfind("[error]", 0), 0u) << line;
}

}  // namespace
