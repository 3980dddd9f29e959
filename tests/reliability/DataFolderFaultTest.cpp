// The game started on a data folder it cannot use (missing and impossible to
// create, read-only, full) or with a store it cannot read: it must say so in
// one error line naming the path and what to do, and still play, on defaults.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reliability/ChildProcess.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;
using Reliability::ChildProcess;

namespace {

constexpr const char* kFrames = "240";

std::vector<std::string> GameArgs(const fs::path& data) {
  return {"--headless", "--frames", kFrames, "--fresh", "--data-dir", data.string()};
}

std::vector<std::string> ErrorLines(const ChildProcess& game) {
  std::vector<std::string> errors;
  for (const std::string& line : game.stderrLines())
    if (line.rfind("[error]", 0) == 0) errors.push_back(line);
  return errors;
}

class DataFolderFaultTest : public TestSupport::WithTempDataDir<> {
 protected:
  // The fixture's folder goes after this: what the test mounted and locked
  // must be undone first.
  void TearDown() override {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& entry : fs::recursive_directory_iterator(dir_, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }

 public:
  // A small RAM file system, when this process may mount one (root in a
  // namespace that allows it); the test is skipped otherwise.
  bool MountTmpfs(const fs::path& where, const std::string& options) {
    fs::create_directories(where);
    if (::mount("bodyguard-test", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) !=
        0)
      return false;
    mounts_.push_back(where.string());
    return true;
  }
  bool RemountReadOnly(const fs::path& where) {
    return ::mount("bodyguard-test", where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  // A store as a good earlier run leaves it, copied to `into`.
  void PlantGoodStore(const fs::path& into) {
    const fs::path seed = dir_ / "seed";
    ChildProcess game(BODYGUARD_APP_PATH, GameArgs(seed));
    ASSERT_EQ(game.Wait(120), 0) << game.Output();
    fs::copy_file(seed / "prefs.sqlite", into / "prefs.sqlite",
                  fs::copy_options::overwrite_existing);
  }

  static void FillUp(const fs::path& folder) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
  }

  fs::path dir_ = tempData.root();

 private:
  std::vector<std::string> mounts_;
};

struct FolderCase {
  const char* label;
  // Prepares the folder under the fixture; returns the --data-dir to use, or
  // nullopt to skip the case here (with the reason in `skip`).
  std::function<std::optional<fs::path>(DataFolderFaultTest&, const fs::path& root,
                                        ChildProcess::Options&, std::string& skip)>
      prepare;
  // A piece of the path the error must name; empty when no error is expected.
  std::string mustName;
};

TEST_F(DataFolderFaultTest, OneClearErrorAndTheGamePlaysOnDefaults) {
  const bool root = ::geteuid() == 0;
  const std::vector<FolderCase> cases = {
      {"healthy folder",
       [](auto&, const fs::path& root, auto&, auto&) -> std::optional<fs::path> {
         return root / "data";
       },
       ""},
      {"folder that cannot be created",
       [](auto&, const fs::path& root, auto&, auto&) -> std::optional<fs::path> {
         std::ofstream(root / "blocker") << "a file where a folder should be";
         return root / "blocker" / "data";
       },
       "blocker/data"},
      {"store that cannot be read",
       [](auto&, const fs::path& root, auto&, auto&) -> std::optional<fs::path> {
         // A folder in its place cannot be read even by root.
         fs::create_directories(root / "data" / "prefs.sqlite" / "x");
         return root / "data";
       },
       "prefs.sqlite"},
      {"store without read permission",
       [root](auto& t, const fs::path& dir, auto&, std::string& skip) -> std::optional<fs::path> {
         if (root) {
           skip = "root reads any file";
           return std::nullopt;
         }
         fs::create_directories(dir / "data");
         t.PlantGoodStore(dir / "data");
         fs::permissions(dir / "data" / "prefs.sqlite", fs::perms::none);
         return dir / "data";
       },
       "prefs.sqlite"},
      {"read-only folder holding a store",
       [root](auto& t, const fs::path& dir, auto&, std::string& skip) -> std::optional<fs::path> {
         const fs::path data = dir / "data";
         if (root) {
           if (!t.MountTmpfs(data, "size=1m")) {
             skip = "cannot mount a tmpfs here";
             return std::nullopt;
           }
           t.PlantGoodStore(data);
           if (!t.RemountReadOnly(data)) {
             skip = "cannot remount the tmpfs read-only";
             return std::nullopt;
           }
         } else {
           fs::create_directories(data);
           t.PlantGoodStore(data);
           fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
         }
         return data;
       },
       "data"},
      {"empty read-only folder",
       [root](auto& t, const fs::path& dir, auto&, std::string& skip) -> std::optional<fs::path> {
         const fs::path data = dir / "data";
         if (root) {
           if (!t.MountTmpfs(data, "size=1m") || !t.RemountReadOnly(data)) {
             skip = "cannot mount a read-only tmpfs here";
             return std::nullopt;
           }
         } else {
           fs::create_directories(data);
           fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
         }
         return data;
       },
       "prefs.sqlite"},
      {"full folder holding a store",
       [](auto& t, const fs::path& dir, ChildProcess::Options& options,
          auto&) -> std::optional<fs::path> {
         const fs::path data = dir / "data";
         if (t.MountTmpfs(data, "size=256k")) {
           t.PlantGoodStore(data);
           t.FillUp(data);
         } else {
           // No tmpfs: the file-size limit makes every write past a few bytes
           // fail as it would on a full disk.
           fs::create_directories(data);
           t.PlantGoodStore(data);
           options.fileSizeLimit = 512;
         }
         return data;
       },
       "prefs.sqlite"},
      {"full empty folder",
       [](auto& t, const fs::path& dir, ChildProcess::Options& options,
          auto&) -> std::optional<fs::path> {
         const fs::path data = dir / "data";
         if (t.MountTmpfs(data, "size=64k")) {
           t.FillUp(data);
         } else {
           fs::create_directories(data);
           options.fileSizeLimit = 0;
         }
         return data;
       },
       "prefs.sqlite"},
  };

  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path root = dir_ / std::to_string(&c - cases.data());
    fs::create_directories(root);
    ChildProcess::Options options;
    std::string skip;
    std::optional<fs::path> data = c.prepare(*this, root, options, skip);
    if (::testing::Test::HasFatalFailure()) return;
    if (!data) {
      std::printf("[ skipped  ] %s: %s\n", c.label, skip.c_str());
      continue;
    }
    ChildProcess game(BODYGUARD_APP_PATH, GameArgs(*data), options);
    ASSERT_TRUE(game.started());
    const int status = game.Wait(120);
    EXPECT_EQ(status, 0) << game.Output();
    bool ran = false;
    for (const std::string& line : game.stdoutLines())
      ran = ran || line.find(std::string("ran ") + kFrames + " frames") != std::string::npos;
    EXPECT_TRUE(ran) << game.Output();

    const std::vector<std::string> errors = ErrorLines(game);
    if (c.mustName.empty()) {
      EXPECT_TRUE(errors.empty()) << game.Output();
      continue;
    }
    ASSERT_EQ(errors.size(), 1u) << game.Output();
    EXPECT_NE(errors[0].find(c.mustName), std::string::npos) << errors[0];
    // ...and what to do about it.
    EXPECT_TRUE(errors[0].find("--data-dir") != std::string::npos ||
                errors[0].find("restart") != std::string::npos)
        << errors[0];
  }
}

}  // namespace
