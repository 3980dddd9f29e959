// A process saving the level number is killed at random moments; the next
// start must open the preference store and the saved files cleanly and find
// the last saved level or the one before, never less, never a mix.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "reliability/ChildProcess.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;
using Reliability::ChildProcess;

namespace {

struct Found {
  int level = 0, texture = 0, settings = 0, temporaries = 0;
};

// The last number the writer announced for `what`, or `otherwise`.
int LastSaid(const std::vector<std::string>& lines, const std::string& what, int otherwise) {
  int last = otherwise;
  for (const std::string& line : lines)
    if (line.rfind(what + " ", 0) == 0) last = std::atoi(line.c_str() + what.size() + 1);
  return last;
}

class FaultKillTest : public TestSupport::WithTempDataDir<> {
 protected:
  ::testing::AssertionResult Check(Found& found) {
    ChildProcess check(BODYGUARD_FAULT_WRITER_PATH, {"check", dir_.string()});
    const int status = check.Wait(60);
    if (status != 0 || check.stdoutLines().empty())
      return ::testing::AssertionFailure() << "check exited " << status << "\n" << check.Output();
    if (std::sscanf(check.stdoutLines().back().c_str(),
                    "level %d texture %d settings %d temporaries %d", &found.level, &found.texture,
                    &found.settings, &found.temporaries) != 4)
      return ::testing::AssertionFailure() << check.Output();
    return ::testing::AssertionSuccess();
  }

  fs::path dir_ = tempData.root();
};

TEST_F(FaultKillTest, KilledWhileSavingKeepsTheLastLevelOrTheOneBefore) {
  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> delayMs(20, 250);
  Found before;
  int saves = 0;
  for (int round = 0; round < 8; ++round) {
    const int delay = delayMs(rng);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) +
                 " ms");
    ChildProcess writer(BODYGUARD_FAULT_WRITER_PATH, {"write", dir_.string()});
    ASSERT_TRUE(writer.started());
    ASSERT_FALSE(writer.ReadLines(1, 60).empty()) << "the writer never opened its store";
    writer.ReadLines(static_cast<std::size_t>(-1), delay / 1000.0);
    writer.Kill();
    const auto& said = writer.stdoutLines();
    saves += static_cast<int>(said.size());

    Found now;
    ASSERT_TRUE(Check(now));
    // A save that returned must be there; the one under way when the kill
    // came may or may not be. Each level is saved to the store first, then
    // to the files, so a file's save under way is of the stored level.
    const int lastPrefs = LastSaid(said, "prefs", before.level);
    EXPECT_TRUE(now.level == lastPrefs || now.level == lastPrefs + 1)
        << "prefs: stored " << now.level << ", last saved " << lastPrefs << "\n"
        << writer.Output();
    for (auto [what, stored, previous] : {std::tuple{"texture", now.texture, before.texture},
                                          std::tuple{"settings", now.settings, before.settings}}) {
      const int last = LastSaid(said, what, previous);
      EXPECT_TRUE(stored == last || stored == now.level)
          << what << ": stored " << stored << ", last saved " << last << ", store at " << now.level
          << "\n"
          << writer.Output();
    }
    // Each killed write may leave its temporary until the next write of that
    // file sweeps it: never more than one per file.
    EXPECT_LE(now.temporaries, 2) << "temporaries pile up";
    before = now;
  }
  // Otherwise nothing was ever saved and the test proved nothing.
  EXPECT_GT(saves, 0);
  EXPECT_GT(before.level, 0);
}

}  // namespace
