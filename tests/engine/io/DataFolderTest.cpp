/*
 * Checks where DataFolder places its folder, which names it accepts inside it, and how files are
 * written and read back whole. The override is static state and the path also depends on HOME and
 * XDG_DATA_HOME, so the fixture resets the first and restores the others around each test. Tests
 * build a small tree under a scratch directory, make the call, then compare the disk and the
 * captured log with what they expect. Path and Resolve report trouble through the log, whereas
 * WriteFileAtomic and ReadFile take full paths and fill an error string.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

// Gives the bare names of one directory level. Being a set, it can be compared without regard to
// directory order, and comparing for equality also catches stray files.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// A scratch directory per test, with HOME and XDG_DATA_HOME put back afterwards.
class DataFolderTest : public TestSupport::WithTempDataDir<> {
 protected:
  // Values are copied into strings because a later setenv may invalidate the pointer getenv
  // returned.
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = getenv(name);
      savedEnv_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    DataFolder::Reset();
  }

  // A variable that was unset is unset again, not set to an empty string, which other code could
  // treat differently.
  void TearDown() override {
    DataFolder::Reset();
    for (const auto& [name, value] : savedEnv_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  fs::path root_ = tempData.root();
  // nullopt marks a variable that was not set at all.
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

TEST_F(DataFolderTest, PathPrefersOverrideThenXdgThenHome) {
  // An empty override means SetOverride is not called, and an empty xdg means the variable is
  // unset.
  struct Case {
    const char* label;
    std::string override, xdg, home;
    std::string expected;
  };
  const std::string r = root_.string();
  const std::vector<Case> cases = {
      {"override wins", r + "/over/deep", r + "/xdg", r + "/home", r + "/over/deep"},
      {"override trailing slash", r + "/over2/", "", r + "/home", r + "/over2"},
      {"xdg before home", "", r + "/xdg", r + "/home", r + "/xdg/bodyguard"},
      {"relative xdg ignored", "", "relative/xdg", r + "/home", r + "/home/.local/share/bodyguard"},
      {"home when xdg unset", "", "", r + "/home2", r + "/home2/.local/share/bodyguard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Drops the override of the case before; without this "xdg before home" would still see the
    // path from "override trailing slash".
    DataFolder::Reset();
    if (c.xdg.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
    setenv("HOME", c.home.c_str(), 1);
    if (!c.override.empty()) DataFolder::SetOverride(c.override);
    LogCapture cap;
    // Path also creates the folder with its missing parents: nothing under the scratch root exists
    // before "/over/deep" is asked for.
    EXPECT_EQ(DataFolder::Path(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    EXPECT_EQ(cap.Count(LogType::Error), 0u) << cap.Dump();
  }
}

TEST_F(DataFolderTest, RelativeOverrideBecomesAbsolute) {
  // The working directory belongs to the whole process, so it is put back before the check below.
  fs::path previous = fs::current_path();
  fs::current_path(root_);
  DataFolder::SetOverride("rel/data");
  std::string path = DataFolder::Path();
  fs::current_path(previous);
  // The root is made canonical because the system reports the working directory with symlinks
  // resolved, and the scratch root may lie behind one.
  EXPECT_EQ(path, (fs::canonical(root_) / "rel/data").string());
}

TEST_F(DataFolderTest, CreationFailureIsLoggedOnceWithPathAndReason) {
  // A regular file in the place of a parent directory makes creation fail with "Not a directory",
  // whatever the user's permissions.
  fs::path blocker = root_ / "file";
  { std::ofstream(blocker) << "x"; }
  const std::string wanted = (blocker / "data").string();
  DataFolder::SetOverride(wanted);
  LogCapture cap;
  // The wanted path is returned even though it could not be created. Two Path calls and one
  // Resolve together may log a single error.
  EXPECT_EQ(DataFolder::Path(), wanted);
  EXPECT_EQ(DataFolder::Path(), wanted);
  DataFolder::Resolve("prefs.sqlite");
  ASSERT_EQ(cap.Count(LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(LogType::Error, wanted));
  EXPECT_TRUE(cap.Contains(LogType::Error, "Not a directory")) << cap.Dump();
}

TEST_F(DataFolderTest, ResolveKeepsNamesInsideTheFolder) {
  const fs::path data = root_ / "data";
  const fs::path outside = root_ / "outside";
  fs::create_directories(data / "sub");
  fs::create_directories(outside);
  { std::ofstream(outside / "secret") << "s"; }
  fs::create_directory_symlink(outside, data / "out");
  fs::create_directory_symlink("sub", data / "in");
  fs::create_symlink(outside / "secret", data / "secretlink");
  // The target does not exist, so a check that only looks at existing files would let the name
  // through, and creating it would write outside the folder.
  fs::create_symlink(outside / "missing", data / "dangling");
  DataFolder::SetOverride(data.string());

  struct Case {
    std::string name;
    std::optional<std::string> expected;  // relative to the folder
  };
  // A ".." is refused even where it would cancel out: "a/../b" stays inside but is still rejected.
  // The empty name and "." are refused because they name the folder itself.
  const std::vector<Case> cases = {
      {"prefs.sqlite", "prefs.sqlite"},
      {"saves/slot1/game.json", "saves/slot1/game.json"},
      {"./a.txt", "a.txt"},
      {"sub//b.txt", "sub/b.txt"},
      {"in/c.txt", "in/c.txt"},  // a symlink that stays inside is fine
      {"", std::nullopt},
      {".", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"..", std::nullopt},
      {"../outside/secret", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a/../b", std::nullopt},
      {"out/x", std::nullopt},
      {"out", std::nullopt},
      {"secretlink", std::nullopt},
      {"dangling", std::nullopt},
      {"dangling/x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    LogCapture cap;
    std::optional<std::string> got = DataFolder::Resolve(c.name);
    if (c.expected) {
      ASSERT_TRUE(got.has_value()) << cap.Dump();
      // The result keeps links as they were named: "in/c.txt" gives data/in/c.txt, not
      // data/sub/c.txt. Only "." parts and doubled slashes are tidied away.
      EXPECT_EQ(*got, (data / *c.expected).string());
      EXPECT_EQ(cap.Count(LogType::Error), 0u) << cap.Dump();
    } else {
      // The message is evaluated only when the check fails, and then got holds a value to print.
      EXPECT_FALSE(got.has_value()) << *got;
      EXPECT_EQ(cap.Count(LogType::Error), 1u) << cap.Dump();
      EXPECT_TRUE(cap.Contains(LogType::Error, "\"" + c.name + "\"")) << cap.Dump();
    }
  }
  // Naming a file in a folder that does not exist yet must not create it.
  EXPECT_FALSE(fs::exists(data / "saves"));
}

TEST_F(DataFolderTest, WriteFileAtomicReplacesWholeFileAndLeavesNoTemporaries) {
  const fs::path target = root_ / "save.json";
  std::string error;
  // Longer then shorter contents: a rewrite in place would leave a tail.
  for (const std::string& bytes :
       {std::string("first version"), std::string(100000, 'x') + "end", std::string("short"),
        std::string(), std::string("with\0nul", 8)}) {
    ASSERT_TRUE(DataFolder::WriteFileAtomic(target.string(), bytes, &error)) << error;
    std::optional<std::string> back = DataFolder::ReadFile(target.string(), &error);
    ASSERT_TRUE(back.has_value()) << error;
    // The last sample is built with an explicit length of 8 (4 + 1 + 3), so its zero byte takes
    // part in this comparison.
    EXPECT_EQ(*back, bytes);
    EXPECT_EQ(Listing(root_), std::set<std::string>{"save.json"});
  }
}

TEST_F(DataFolderTest, WriteFileAtomicFailureKeepsTargetAndCleansUp) {
  // Renaming a file over a directory fails after the temporary was written.
  const fs::path dirTarget = root_ / "taken";
  fs::create_directory(dirTarget);
  { std::ofstream(dirTarget / "inner") << "kept"; }
  std::string error;
  EXPECT_FALSE(DataFolder::WriteFileAtomic(dirTarget.string(), "bytes", &error));
  EXPECT_NE(error.find(dirTarget.string()), std::string::npos) << error;
  EXPECT_EQ(Listing(root_), std::set<std::string>{"taken"});
  EXPECT_EQ(Listing(dirTarget), std::set<std::string>{"inner"});

  // The old text is cleared so that it cannot satisfy the next check. A missing parent folder is
  // an error here; it is not created.
  error.clear();
  const fs::path noDir = root_ / "missing" / "file";
  EXPECT_FALSE(DataFolder::WriteFileAtomic(noDir.string(), "bytes", &error));
  EXPECT_NE(error.find((root_ / "missing").string()), std::string::npos) << error;
}

// A writer killed before its rename leaves its temporary; the next write of
// that file clears what dead writers left and nothing a live one may need.
TEST_F(DataFolderTest, WriteFileAtomicSweepsTemporariesOfDeadWriters) {
  // The child exits at once and is reaped below, which leaves a pid that no longer belongs to a
  // process. Unreaped, it would still look alive to a signal-0 probe.
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  // _exit skips the test framework's and the parent's exit handlers in the child.
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const fs::path target = root_ / "save.json";
  const std::string deadTemp = "save.json.tmp-" + std::to_string(dead) + "-0";
  // The parent of the test process is running, so a temporary carrying its pid must survive the
  // sweep.
  const std::string liveTemp = "save.json.tmp-" + std::to_string(getppid()) + "-3";
  const std::string otherFile = "other.json.tmp-" + std::to_string(dead) + "-0";
  for (const std::string& name : {deadTemp, liveTemp, otherFile, std::string("save.json.tmp-x-1")})
    std::ofstream(root_ / name) << "half";
  std::string error;
  ASSERT_TRUE(DataFolder::WriteFileAtomic(target.string(), "whole", &error)) << error;
  // Only deadTemp goes. The file for other.json has the same dead pid but another target, and "x"
  // is not a pid, so both stay.
  EXPECT_EQ(Listing(root_),
            (std::set<std::string>{"save.json", liveTemp, otherFile, "save.json.tmp-x-1"}));
}

TEST_F(DataFolderTest, ReadFileReportsMissingFile) {
  std::string error;
  const std::string missing = (root_ / "nope.txt").string();
  EXPECT_FALSE(DataFolder::ReadFile(missing, &error).has_value());
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace Engine
