// The throwaway stores of sessions that do not open the player's (replays,
// validation plays): named after their owner process, and those of an
// owner that is gone (killed mid-run) removed by the next session.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/bodyguard/GameSession.h"

namespace fs = std::filesystem;

namespace {

// The pid of a child that has exited and been reaped: no process has it.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) std::_Exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(RunFolders, OnlyThoseOfAGoneOwnerAreRemoved) {
  const fs::path dir =
      fs::temp_directory_path() / ("bodyguard-runfolders-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const pid_t gone = GonePid();
  ASSERT_GT(gone, 0);
  const std::string g = std::to_string(gone);
  const struct {
    const char* why;
    std::string name;
    bool folder;
    bool stays;
  } cases[] = {
      {"owner gone", "bodyguard-run-" + g + "-a1B2c3", true, false},
      {"this process", "bodyguard-run-" + std::to_string(::getpid()) + "-a1B2c3", true, true},
      {"owner alive", "bodyguard-run-" + std::to_string(::getppid()) + "-a1B2c3", true, true},
      {"no owner in the name", "bodyguard-run-a1B2c3", true, true},
      {"not mkdtemp's suffix", "bodyguard-run-" + g + "-a1B2", true, true},
      {"not a folder", "bodyguard-run-" + g + "-d4E5f6", false, true},
      {"another prefix", "bodyguard-gm-" + g + "-a1B2c3", true, true},
  };
  for (const auto& c : cases) {
    if (c.folder) {
      fs::create_directories(dir / c.name / "Prefs");
      std::ofstream(dir / c.name / "Prefs" / "store.db") << "x";
    } else {
      std::ofstream(dir / c.name) << "x";
    }
  }
  EXPECT_EQ(App::GameSession::RemoveAbandonedRunFolders(dir.string()), 1);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.stays) << c.why;
  fs::remove_all(dir);
}

TEST(RunFolders, ASessionNamesItsStoreAfterItsProcessAndClearsAbandonedOnes) {
  const std::string prefix = "bodyguard-run-" + std::to_string(::getpid()) + "-";
  auto mine = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
      n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
  };
  ASSERT_EQ(mine(), 0);
  // One left by a replay killed mid-run.
  const fs::path abandoned =
      fs::temp_directory_path() / ("bodyguard-run-" + std::to_string(GonePid()) + "-kiLLed");
  fs::create_directories(abandoned);
  {
    App::GameSession session({});
    std::string error;
    ASSERT_TRUE(session.Begin(error)) << error;
    EXPECT_EQ(mine(), 1);
    EXPECT_FALSE(fs::exists(abandoned));
  }
  EXPECT_EQ(mine(), 0);
}

}  // namespace
