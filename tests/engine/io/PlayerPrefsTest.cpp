/*
 * Checks that PlayerPrefs keeps its values in memory, writes them to one SQLite file on Save and
 * survives damaged files, failing writes and sudden death. The usual path is set, Save, Reopen,
 * get: closing drops the values in memory, so what is read afterwards came from the file.
 * PlayerPrefs is static, so the fixture closes it before and after each test. Failure tests block
 * or ruin the file and then look at three things: the values in memory, the file on disk and the
 * number of logged errors. Two tests fork a child, so that a file-size limit or a kill does not
 * touch the test process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/PlayerPrefs.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

// A file that cannot be opened gives an empty string, not an error, so callers that need content
// must check for it.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// store opens it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Builds a SQLite file by hand, for stores this engine would never write.
void MakeDatabase(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The store is opened by path in the fixture's folder; the data folder inside
// it is for the tests of OpenDefault.
class PlayerPrefsTest : public TestSupport::WithTempDataDir<> {
 protected:
  // Only the path is prepared. Tests open the store themselves, because some need it closed or
  // need a prepared file in place first.
  void SetUp() override {
    PlayerPrefs::Close();
    path_ = (dir_ / "prefs.sqlite").string();
  }

  void TearDown() override {
    PlayerPrefs::Close();
    // Drops the override set by the OpenDefault test, so it cannot reach later tests.
    DataFolder::Reset();
  }

  void Reopen() {
    PlayerPrefs::Close();
    PlayerPrefs::Open(path_);
  }

  // Files the store renamed aside, oldest name first.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename();
      // A journal moved aside together with its store is skipped; counted, it would look like a
      // second damaged store.
      if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-journal") == std::string::npos)
        found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path dir_ = tempData.root();
  // Tests may point this elsewhere before opening; Reopen follows it.
  std::string path_;
};

TEST_F(PlayerPrefsTest, SlotsSurviveReopenBitForBit) {
  PlayerPrefs::Open(path_);
  ASSERT_TRUE(PlayerPrefs::IsOpen());
  const std::vector<int> ints = {0, -1, INT_MIN, INT_MAX, 42};
  // These are values that a detour through text or a careless conversion could change: negative
  // zero, the smallest denormal, the infinities. 16777217 is 2^24 + 1, which a float cannot hold,
  // so the literal is already 16777216.
  const std::vector<float> floats = {0.1f,         -0.f,     3.f,       FLT_MAX,   -FLT_MIN,
                                     FLT_TRUE_MIN, INFINITY, -INFINITY, 16777217.f};
  // Covers quoting, multi-byte UTF-8, a long value and a zero byte in the middle, whose explicit
  // length is 8 + 1 + 3 = 12.
  const std::vector<std::string> strings = {
      "",
      "it's \"quoted\"; DROP TABLE prefs; --",
      "h\xC3\xA9llo \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC",
      std::string(70000, 'z'),
      std::string("embedded\0nul", 12),
  };
  for (std::size_t n = 0; n < ints.size(); ++n)
    PlayerPrefs::SetInt("int" + std::to_string(n), ints[n]);
  for (std::size_t n = 0; n < floats.size(); ++n)
    PlayerPrefs::SetFloat("float" + std::to_string(n), floats[n]);
  for (std::size_t n = 0; n < strings.size(); ++n)
    PlayerPrefs::SetString("str" + std::to_string(n), strings[n]);
  // One key with all three slots, keys that look like SQL, the empty key.
  PlayerPrefs::SetInt("all", 7);
  // Each type has its own slot under a key, so this must not replace the int 7 set just before.
  PlayerPrefs::SetFloat("all", 2.5f);
  PlayerPrefs::SetString("all", "seven");
  PlayerPrefs::SetString("'); DELETE FROM prefs; --", "still here");
  PlayerPrefs::SetInt("", 5);
  ASSERT_TRUE(PlayerPrefs::Save());

  Reopen();
  for (std::size_t n = 0; n < ints.size(); ++n)
    EXPECT_EQ(PlayerPrefs::GetInt("int" + std::to_string(n)), ints[n]) << n;
  // Compared as bits because -0.f == 0.f would hide a lost sign.
  for (std::size_t n = 0; n < floats.size(); ++n)
    EXPECT_EQ(std::bit_cast<uint32_t>(PlayerPrefs::GetFloat("float" + std::to_string(n))),
              std::bit_cast<uint32_t>(floats[n]))
        << floats[n];
  // The default "missing" tells an absent slot from a stored empty string.
  for (std::size_t n = 0; n < strings.size(); ++n)
    EXPECT_EQ(PlayerPrefs::GetString("str" + std::to_string(n), "missing"), strings[n]) << n;
  EXPECT_EQ(PlayerPrefs::GetInt("all"), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("all"), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("all"), "seven");
  EXPECT_EQ(PlayerPrefs::GetString("'); DELETE FROM prefs; --"), "still here");
  EXPECT_EQ(PlayerPrefs::GetInt(""), 5);
}

TEST_F(PlayerPrefsTest, SlotsAreIndependent) {
  PlayerPrefs::Open(path_);
  PlayerPrefs::SetString("a", "x");
  PlayerPrefs::SetInt("b", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  Reopen();
  struct Case {
    const char* key;
    bool any, i, f, s;
  };
  // Key "a" holds a string only and "b" an int only; HasKey is true as soon as one slot is filled.
  for (const Case& c : {Case{"a", true, false, false, true}, Case{"b", true, true, false, false},
                        Case{"none", false, false, false, false}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(PlayerPrefs::HasKey(c.key), c.any);
    EXPECT_EQ(PlayerPrefs::HasInt(c.key), c.i);
    EXPECT_EQ(PlayerPrefs::HasFloat(c.key), c.f);
    EXPECT_EQ(PlayerPrefs::HasString(c.key), c.s);
  }
  // An empty slot gives the default, never a conversion of another slot.
  EXPECT_EQ(PlayerPrefs::GetInt("a", -9), -9);
  EXPECT_EQ(PlayerPrefs::GetFloat("b", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("b", "dflt"), "dflt");
  EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("none"), 0.f);
  EXPECT_EQ(PlayerPrefs::GetString("none"), "");
}

TEST_F(PlayerPrefsTest, DeletionsPersistAndUnsavedChangesAreLost) {
  PlayerPrefs::Open(path_);
  PlayerPrefs::SetInt("keep", 1);
  PlayerPrefs::SetInt("drop", 2);
  PlayerPrefs::SetFloat("drop", 2.f);
  PlayerPrefs::SetString("drop", "2");
  ASSERT_TRUE(PlayerPrefs::Save());

  // One call empties all three slots of the key, in memory at once and in the file with the next
  // Save.
  PlayerPrefs::DeleteKey("drop");
  EXPECT_FALSE(PlayerPrefs::HasKey("drop"));
  ASSERT_TRUE(PlayerPrefs::Save());
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("drop"));
  EXPECT_EQ(PlayerPrefs::GetInt("keep"), 1);

  // Changes after the last Save are gone after reopening.
  PlayerPrefs::SetInt("keep", 99);
  PlayerPrefs::SetInt("fresh", 3);
  // Even a DeleteAll is undone by reopening without Save: "keep" comes back as 1, neither 99 nor
  // gone.
  PlayerPrefs::DeleteAll();
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("keep"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));

  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("keep"));
}

// Without a store the values still work for the life of the process. Save then returns false and
// logs an error, because nobody has been told yet that nothing is kept.
TEST_F(PlayerPrefsTest, WorksInMemoryBeforeOpen) {
  LogCapture cap;
  EXPECT_FALSE(PlayerPrefs::IsOpen());
  PlayerPrefs::SetInt("a", 4);
  PlayerPrefs::SetString("a", "four");
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 4);
  EXPECT_EQ(PlayerPrefs::GetString("a"), "four");
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(cap.Count(LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(PlayerPrefs::FilePath().empty());
}

// Needs no open store: the refusal happens in SetFloat, and the warning names the key.
TEST_F(PlayerPrefsTest, NanIsRefusedAndLeavesOldValue) {
  PlayerPrefs::SetFloat("f", 1.25f);
  LogCapture cap;
  PlayerPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.25f);
  EXPECT_TRUE(cap.Contains(LogType::Warning, "\"f\"")) << cap.Dump();
}

TEST_F(PlayerPrefsTest, OpenDefaultUsesTheDataFolder) {
  DataFolder::SetOverride((dir_ / "data").string());
  PlayerPrefs::OpenDefault();
  EXPECT_TRUE(PlayerPrefs::IsOpen());
  EXPECT_EQ(PlayerPrefs::FilePath(), (dir_ / "data" / "prefs.sqlite").string());
  // The file is there right after opening, before any Save, and the data folder was created on the
  // way.
  EXPECT_TRUE(fs::exists(PlayerPrefs::FilePath()));
}

// A store whose file is not one of ours in a usable state.
struct CorruptCase {
  const char* label;
  // Must leave a non-empty file at the given path, as an empty one counts as a fresh store.
  std::function<void(const fs::path&)> make;
};

// Found by GoogleTest through argument-dependent lookup, so that a failure prints the label
// instead of raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.label; }

// Returns the bytes of a real store and removes the scratch file. It uses the static PlayerPrefs
// and closes it, so it has to run before the test opens its own store. The 2000 values of 50 bytes
// come to 100000 bytes, enough for cutting or overwriting to hit pages well behind the header.
std::string ValidStoreBytes(const fs::path& scratch) {
  PlayerPrefs::Open(scratch.string());
  for (int n = 0; n < 2000; ++n)
    PlayerPrefs::SetString("key" + std::to_string(n), std::string(50, 'v'));
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Close();
  std::string bytes = ReadBytes(scratch);
  fs::remove(scratch);
  return bytes;
}

class CorruptStoreTest : public PlayerPrefsTest,
                         public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStoreTest, IsMovedAsideAndAFreshStoreWorks) {
  GetParam().make(fs::path(path_));
  // Read before Open, which moves the file away.
  const std::string original = ReadBytes(path_);
  ASSERT_FALSE(original.empty());

  LogCapture cap;
  PlayerPrefs::Open(path_);
  std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u) << cap.Dump();
  EXPECT_EQ(ReadBytes(aside[0]), original);
  ASSERT_EQ(cap.Count(LogType::Error), 1u) << cap.Dump();
  // The trailing space matters: the renamed file's name starts with the same path, followed by
  // ".corrupt-", so without the space that name alone would match.
  EXPECT_TRUE(cap.Contains(LogType::Error, path_ + " "));
  EXPECT_TRUE(cap.Contains(LogType::Error, aside[0].string())) << cap.Dump();

  EXPECT_TRUE(PlayerPrefs::IsOpen());
  // Some of the damaged files contain "key1"; nothing from them may leak into the fresh store.
  EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
  PlayerPrefs::SetInt("after", 11);
  ASSERT_TRUE(PlayerPrefs::Save());
  // From here only errors of the second opening count. The fresh file must be accepted as it is,
  // which leaves the number of files set aside at one.
  cap.Clear();
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 11);
  EXPECT_EQ(cap.Count(LogType::Error), 0u) << cap.Dump();
  EXPECT_EQ(AsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptStoreTest,
    ::testing::Values(
        CorruptCase{"garbage",
                    [](const fs::path& p) {
                      std::string bytes(8192, '\0');
                      // The bytes are computed, not random, so every run sees the same file. The
                      // first is 0, while a SQLite file starts with the text "SQLite format 3".
                      for (std::size_t n = 0; n < bytes.size(); ++n)
                        bytes[n] = static_cast<char>((n * 2654435761u) >> 13);
                      WriteBytes(p, bytes);
                    }},
        CorruptCase{"text", [](const fs::path& p) { WriteBytes(p, "volume=0.8\nname=it's me\n"); }},
        CorruptCase{"truncated",
                    [](const fs::path& p) {
                      // The header survives but promises pages that the cut removed.
                      std::string bytes = ValidStoreBytes(p.string() + ".src");
                      WriteBytes(p, bytes.substr(0, bytes.size() / 2));
                    }},
        CorruptCase{"header_only",
                    [](const fs::path& p) {
                      // A SQLite header is exactly 100 bytes long, so this is a correct start with
                      // no content behind it.
                      WriteBytes(p, ValidStoreBytes(p.string() + ".src").substr(0, 100));
                    }},
        CorruptCase{"smashed_page",
                    [](const fs::path& p) {
                      std::string bytes = ValidStoreBytes(p.string() + ".src");
                      // Overwrites bytes 12288 to 12587 and leaves the header and length alone, so
                      // the damage cannot be noticed from the start of the file.
                      for (std::size_t n = 4096 * 3; n < 4096 * 3 + 300; ++n) bytes[n] = '\x5a';
                      WriteBytes(p, bytes);
                    }},
        CorruptCase{"foreign_tables",
                    [](const fs::path& p) {
                      // A sound SQLite file that belongs to something else is also set aside, not
                      // added to.
                      MakeDatabase(p,
                                   "CREATE TABLE scores(name TEXT, points INTEGER);"
                                   "INSERT INTO scores VALUES('ann', 3);");
                    }},
        CorruptCase{"wrong_columns",
                    [](const fs::path& p) {
                      // The table has the expected name but other columns, so looking for the name
                      // alone would not be enough.
                      MakeDatabase(p,
                                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                                   "INSERT INTO prefs VALUES('key1', 3);");
                    }}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return info.param.label; });

TEST_F(PlayerPrefsTest, RepeatedCorruptionKeepsEveryCopy) {
  // Two failures within the same second must not overwrite the first copy.
  WriteBytes(path_, "first bad file");
  PlayerPrefs::Open(path_);
  PlayerPrefs::Close();
  WriteBytes(path_, "second bad file");
  PlayerPrefs::Open(path_);
  std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
  // Sorted by content, so the check does not depend on how the two copies were named.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(PlayerPrefsTest, EmptyFileIsAFreshStore) {
  // SQLite takes a zero-length file for a new, empty database, so there is nothing to save or to
  // report.
  WriteBytes(path_, "");
  LogCapture cap;
  PlayerPrefs::Open(path_);
  EXPECT_TRUE(PlayerPrefs::IsOpen());
  EXPECT_EQ(cap.Count(LogType::Error), 0u) << cap.Dump();
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PlayerPrefsTest, UncreatableStoreRunsInMemoryUntilTheFolderAppears) {
  const fs::path folder = dir_ / "later";
  // The folder does not exist, and Open is expected not to create it. path_ is changed so that
  // Reopen below uses the same place.
  path_ = (folder / "prefs.sqlite").string();
  LogCapture cap;
  PlayerPrefs::Open(path_);
  EXPECT_FALSE(PlayerPrefs::IsOpen());
  ASSERT_EQ(cap.Count(LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(LogType::Error, path_));

  PlayerPrefs::SetInt("level", 4);
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
  EXPECT_TRUE(cap.Contains(LogType::Error, "--data-dir")) << cap.Dump();
  // The game saves after every level; the player has heard about the folder.
  cap.Clear();
  // Unlike a Save with no Open before it, these fail silently, since Open has already logged the
  // problem.
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(cap.Count(LogType::Error), 0u) << cap.Dump();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);

  fs::create_directory(folder);
  // Save tries to open the store again, so the value set while there was no file is written now.
  EXPECT_TRUE(PlayerPrefs::Save()) << cap.Dump();
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

TEST_F(PlayerPrefsTest, FailedSaveKeepsMemoryAndTheLastGoodFile) {
  PlayerPrefs::Open(path_);
  PlayerPrefs::SetInt("coins", 1);
  ASSERT_TRUE(PlayerPrefs::Save());

  // A directory where the journal must go makes the next write fail, even
  // for root, which ignores permission bits.
  const fs::path journal = path_ + "-journal";
  // SQLite puts its rollback journal at the store's path plus "-journal" and cannot open a
  // directory as a file.
  fs::create_directory(journal);
  PlayerPrefs::SetInt("coins", 2);
  LogCapture cap;
  EXPECT_FALSE(PlayerPrefs::Save());
  ASSERT_EQ(cap.Count(LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(LogType::Error, path_)) << cap.Dump();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);

  // The blocker has to go before reopening, or the store could not work normally again. The 2 was
  // never written, so the file still says 1.
  fs::remove(journal);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1);
  PlayerPrefs::SetInt("coins", 3);
  EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PlayerPrefsTest, RepeatedSaveFailureIsToldOnceUntilASaveSucceeds) {
  PlayerPrefs::Open(path_);
  const fs::path journal = path_ + "-journal";
  LogCapture cap;
  // The second spell shows that a successful Save makes the next failure heard again: five
  // failures in a row log one error, and so do the five after it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE("failing spell " + std::to_string(attempt));
    fs::create_directory(journal);
    cap.Clear();
    for (int level = 1; level <= 5; ++level) {
      PlayerPrefs::SetInt("level", level);
      EXPECT_FALSE(PlayerPrefs::Save());
    }
    ASSERT_EQ(cap.Count(LogType::Error), 1u) << cap.Dump();
    EXPECT_TRUE(cap.Contains(LogType::Error, path_)) << cap.Dump();
    fs::remove(journal);
    EXPECT_TRUE(PlayerPrefs::Save()) << cap.Dump();
  }
  Reopen();
  // The successful Save wrote the latest value in memory, although each attempt to save it had
  // failed before.
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
}

// The file-size limit stands in for a full disk: writes fail part way through
// the save, in a child so the limit cannot hurt the rest of the run.
TEST_F(PlayerPrefsTest, FullDiskDuringSaveKeepsMemoryAndTheLastGoodFile) {
  PlayerPrefs::Open(path_);
  PlayerPrefs::SetInt("coins", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Closed before the fork because a SQLite connection must not be carried into a child process.
  PlayerPrefs::Close();
  // Leaves 4096 bytes of growth, while the child tries to add 200 values of 1000 bytes, about
  // 200000 in all.
  const auto limit = static_cast<rlim_t>(fs::file_size(path_) + 4096);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process at the limit; ignored, the write returns an error
    // that Save can handle.
    signal(SIGXFSZ, SIG_IGN);
    PlayerPrefs::Open(path_);
    PlayerPrefs::SetInt("coins", 2);
    for (int k = 0; k < 200; ++k)
      PlayerPrefs::SetString("big" + std::to_string(k), std::string(1000, 'b'));
    rlimit lim{limit, RLIM_INFINITY};
    // Set only after opening and filling, so that Save is what meets the limit. Exit code 3 means
    // the limit could not be set.
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
    LogCapture cap;
    bool saved = PlayerPrefs::Save();
    if (saved) _exit(1);
    bool kept = PlayerPrefs::GetInt("coins") == 2 && PlayerPrefs::HasKey("big199");
    bool said = cap.Count(LogType::Error) == 1 && cap.Contains(LogType::Error, path_);
    // The child reports through its exit code, since a failed expectation in it would not reach
    // the parent's results.
    _exit(kept && said ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: Save claimed success, 2: values or error lost";

  LogCapture cap;
  PlayerPrefs::Open(path_);
  // What the broken save left behind must be undone quietly on opening, with neither the new coins
  // value nor the first of the big keys in the file.
  EXPECT_EQ(cap.Count(LogType::Error), 0u) << cap.Dump();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("big0"));
}

// A child process saves generation after generation and is killed at a random
// moment; whatever it left must be one whole generation.
TEST_F(PlayerPrefsTest, KilledWhileSavingLeavesOneWholeGeneration) {
  constexpr int kKeys = 300;
  const std::string padding(80, 'p');
  auto expectedString = [&](int gen) { return "gen-" + std::to_string(gen) + padding; };

  // The seed differs from run to run; the trace below shows the delay that was drawn.
  std::random_device seed;
  std::mt19937 rng(seed());
  std::uniform_int_distribution<int> delayMs(5, 120);
  int lastGen = 0;
  for (int round = 0; round < 10; ++round) {
    const int delay = delayMs(rng);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) +
                 " ms");
    PlayerPrefs::Close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(10);  // never outlive a parent that failed to kill us
      PlayerPrefs::Open(path_);
      // Goes on from the generation in the file; the very first round reads 0 and starts at 1. The
      // loop has no exit, so only a signal ends the child.
      for (int gen = PlayerPrefs::GetInt("gen") + 1;; ++gen) {
        for (int k = 0; k < kKeys; ++k) {
          const std::string key = "k" + std::to_string(k);
          PlayerPrefs::SetInt(key, gen);
          PlayerPrefs::SetFloat(key, static_cast<float>(gen) + 0.5f);
          PlayerPrefs::SetString(key, expectedString(gen));
        }
        // Saved together with the keys, so the number in the file tells which values all 300 of
        // them must have.
        PlayerPrefs::SetInt("gen", gen);
        PlayerPrefs::Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child was still running when it was struck and had not exited by itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture cap;
    PlayerPrefs::Open(path_);
    ASSERT_EQ(cap.Count(LogType::Error), 0u) << cap.Dump();
    // An interrupted save has to be recovered in place, not mistaken for a damaged store.
    ASSERT_TRUE(AsideFiles().empty());
    const int gen = PlayerPrefs::GetInt("gen");
    // A later round may save nothing new but must not lose a generation an earlier one left.
    EXPECT_GE(gen, lastGen);
    lastGen = gen;
    int mismatched = 0;
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "k" + std::to_string(k);
      // Generation 0 means the child died before its first save was complete, so no key may be
      // there at all.
      if (gen == 0) {
        mismatched += PlayerPrefs::HasKey(key);
        continue;
      }
      // The default -1 can never equal a generation, so a missing slot counts as a mismatch. With
      // three slots for each of 300 keys, the count can reach 900.
      mismatched += PlayerPrefs::GetInt(key, -1) != gen;
      mismatched += PlayerPrefs::GetFloat(key, -1.f) != static_cast<float>(gen) + 0.5f;
      mismatched += PlayerPrefs::GetString(key) != expectedString(gen);
    }
    EXPECT_EQ(mismatched, 0) << "generation " << gen;
  }
  // Otherwise nothing was ever saved and the test proved nothing.
  EXPECT_GT(lastGen, 0);
}

}  // namespace
}  // namespace Engine
