// The program's options: parsing, and the executable's exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDataDir.h"

namespace {

struct Case {
  std::vector<std::string> args;
  const char* error;  // fragment, or null when valid
};

TEST(CommandLine, ParsesOptionsAndNamesTheBadOne) {
  // The failing rows cover a missing value, trailing text (12x), a number too large for 32 bits
  // (99999999999), values out of range, and pairs of options that exclude each other.
  const Case cases[] = {
      {{"--headless", "--frames", "120", "--seed", "7", "--dt", "0.02"}, nullptr},
      {{"--width", "720", "--height", "1280", "--data-dir", "/tmp/x", "--fresh", "--scene", "Demo"},
       nullptr},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames needs"},
      {{"--frames", "-3"}, "--frames needs"},
      {{"--frames", "12x"}, "--frames needs"},
      {{"--seed", "99999999999"}, "--seed needs"},
      {{"--dt", "0"}, "--dt needs"},
      {{"--dt", "nan"}, "--dt needs"},
      {{"--width", "5"}, "--width needs"},
      {{"--scene", ""}, "--scene needs"},
      {{"--autoplay", "--levels", "3", "--level", "12", "--record", "run.txt"}, nullptr},
      {{"--replay", "run.txt", "--validate-levels"}, nullptr},
      {{"--validate-levels", "--seed", "1", "--seeds", "30"}, nullptr},
      {{"--seeds", "0"}, "--seeds needs"},
      {{"--seeds"}, "--seeds needs"},
      {{"--levels", "0"}, "--levels needs"},
      {{"--levels"}, "--levels needs"},
      {{"--level", "two"}, "--level needs"},
      {{"--level", "0"}, "--level needs"},
      {{"--record"}, "--record needs"},
      {{"--replay", ""}, "--replay needs"},
      {{"--record", "a", "--replay", "b"}, "cannot be used together"},
      {{"--autoplay", "--crowd", "4000", "--overlay"}, nullptr},
      {{"--crowd", "0"}, "--crowd needs a number of fans"},
      {{"--crowd", "lots"}, "--crowd needs a number of fans"},
      {{"--crowd"}, "--crowd needs a number of fans"},
      {{"--crowd", "10", "--validate-levels"}, "--crowd cannot be used with --validate-levels"},
      {{"--crowd", "10", "--replay", "run.txt"}, "--crowd cannot be used with --replay"},
  };
  for (const Case& c : cases) {
    // A fresh object for each row, so options set by one row cannot clash with those of the next.
    App::CommandLine cl;
    const auto error = App::CommandLine::Parse(c.args, cl);
    if (!c.error) {
      EXPECT_FALSE(error) << *error;
    } else {
      // ASSERT, not EXPECT: the next line dereferences error, which must hold a message by then.
      ASSERT_TRUE(error) << c.error;
      EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    }
  }
  // One object takes three parses in turn, so an option is checked as unset before the parse that
  // sets it: seeds is empty after the second call and 30 after the third.
  App::CommandLine cl;
  ASSERT_FALSE(App::CommandLine::Parse({"--headless", "--frames", "120", "--seed", "7"}, cl));
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(*cl.frames, 120);
  EXPECT_EQ(cl.seed, 7u);
  EXPECT_FALSE(cl.autoplay);
  EXPECT_FALSE(cl.levels);
  ASSERT_FALSE(App::CommandLine::Parse({"--autoplay", "--levels", "3", "--level", "12"}, cl));
  EXPECT_TRUE(cl.autoplay);
  EXPECT_EQ(*cl.levels, 3);
  EXPECT_EQ(*cl.level, 12);
  EXPECT_FALSE(cl.seeds);
  ASSERT_FALSE(App::CommandLine::Parse({"--validate-levels", "--seeds", "30"}, cl));
  EXPECT_EQ(*cl.seeds, 30);
  EXPECT_EQ(cl.crowd, 0);
  App::CommandLine crowd;
  ASSERT_FALSE(App::CommandLine::Parse({"--crowd", "4000"}, crowd));
  EXPECT_EQ(crowd.crowd, 4000);
}

// Standard output only when `stdoutOnly`, else both streams.
int RunApp(const std::string& args, std::string* out = nullptr, bool stdoutOnly = false) {
  // The shell splits this string, so a caller has to quote any path that may hold spaces.
  const std::string cmd =
      std::string(BODYGUARD_APP_PATH) + " " + args + (stdoutOnly ? " 2>/dev/null" : " 2>&1");
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  std::string text;
  while (fgets(buf, sizeof buf, p)) text += buf;
  // The output is read to its end first, so the program cannot block on a full pipe. pclose then
  // waits and returns a wait status, which has to be decoded; -1 stands for a failed start or an
  // abnormal end.
  const int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Executable, RunsHeadlessAndRefusesBadOptions) {
  const TestSupport::TempDataDir dir("cli");
  std::string out;
  EXPECT_EQ(RunApp("--headless --frames 120 --scene Demo" + dir.Arg(), &out), 0) << out;
  EXPECT_NE(out.find("ran 120 frames"), std::string::npos) << out;
  EXPECT_EQ(RunApp("--bogus", &out), 2);
  // RunApp merges both streams here, so the refusal must be the one line printed on either of
  // them.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("--bogus"), std::string::npos);
  // The options themselves are valid, so a scene that does not load exits with 1, not the 2 of a
  // bad option.
  EXPECT_EQ(RunApp("--headless --frames 5 --scene NoSuchScene" + dir.Arg(), &out), 1);
}

class Headless : public TestSupport::WithTempDataDir<> {
 protected:
  // Callers append this straight after their last option, so it has to start with a space of its
  // own.
  std::string Data() const { return tempData.Arg(); }
  // Room for more data folders beside the fixture's own.
  std::filesystem::path dir_ = tempData.root();
};

// regex_match must cover the whole of standard output, so one extra line fails the test. Both runs
// share a data folder, and the first wins level 1; --fresh keeps the second from starting at level
// 2.
TEST_F(Headless, PrintsExactlyOneLinePerLevelOutcome) {
  const std::regex won(R"(level 1: won after \d+\.\d s, life \d+/\d+\n)");
  const std::regex any(R"(level 1: (won after \d+\.\d s, life \d+/\d+|lost after \d+\.\d s)\n)");
  std::string out;
  ASSERT_EQ(RunApp("--headless --autoplay --levels 1" + Data(), &out, true), 0) << out;
  EXPECT_TRUE(std::regex_match(out, won)) << out;
  // Nobody steering: the same one line, whichever the outcome.
  ASSERT_EQ(RunApp("--headless --levels 1 --fresh" + Data(), &out, true), 0) << out;
  EXPECT_TRUE(std::regex_match(out, any)) << out;
}

// The level number in a data folder's store, as the next run will read it.
int StoredLevel(const std::filesystem::path& dataDir) {
  Engine::RuntimeOptions o;
  o.dataDir = dataDir.string();
  o.openPreferences = true;
  o.loadBuildList = false;
  // The runtime opens the store, so it must stay alive while GetInt reads. A missing key gives 0,
  // which matches no level expected below.
  Engine::Runtime rt(o);
  return Engine::PlayerPrefs::GetInt("CurrentLevel", 0);
}

// --level sets the stored level before the game starts; the last level of
// --levels ends through its panel, CONTINUE or RESTART, so the store holds
// what a person who played it would have left and the next run starts there.
TEST_F(Headless, TheLastLevelEndsThroughItsPanelAndTheNextRunStartsThere) {
  struct Case {
    const char* name;
    const char* input;  // level 3 is lost with nobody steering
    const char* line;
    int stored;
  };
  const Case cases[] = {
      {"won: CONTINUE moves the level on", " --autoplay", "level 3: won", 4},
      {"lost: RESTART plays it again", "", "level 3: lost", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each row keeps one row's stored level from reaching the other. The row's name
    // holds spaces, hence the quotes in the next line.
    const auto data = dir_ / c.name;
    const std::string where = " --data-dir '" + data.string() + "'";
    std::string out;
    // Losing is an outcome, not a failure, so both rows expect exit code 0.
    ASSERT_EQ(RunApp(std::string("--headless --levels 1 --level 3") + c.input + where, &out, true),
              0)
        << out;
    // rfind with position 0 tests for a prefix: the line goes on with the time, which is not
    // compared.
    EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    // The store is read before the second run, which plays a level itself and may move the number
    // on.
    EXPECT_EQ(StoredLevel(data), c.stored);
    // No --level here, so the starting level can come only from the store: 4 after the win, 3
    // after the loss.
    ASSERT_EQ(RunApp("--headless --autoplay --levels 1" + where, &out, true), 0) << out;
    EXPECT_EQ(out.rfind("level " + std::to_string(c.stored) + ": ", 0), 0u) << out;
  }
}

TEST_F(Headless, ReplayEndsAsTheRecordingDidOrSaysWhereItWentAnotherWay) {
  const std::string rec = (dir_ / "run.txt").string();
  std::string recorded, replayed;
  ASSERT_EQ(
      RunApp("--headless --autoplay --levels 1 --seed 3 --record " + rec + Data(), &recorded, true),
      0);
  // Without this, two empty outputs would compare as equal below.
  ASSERT_FALSE(recorded.empty());
  // The replay is given neither --autoplay nor --seed, so an equal outcome line has to come from
  // what the recording holds.
  ASSERT_EQ(RunApp("--headless --replay " + rec, &replayed, true), 0) << replayed;
  EXPECT_EQ(replayed, recorded);

  // A recording that claims another outcome: the replay tells the difference.
  std::ifstream in(rec);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string edited = text.str();
  // The leading newline ties the match to the start of a line, so an "o " inside other text is not
  // taken for the outcome.
  const std::size_t at = edited.find("\no ");
  ASSERT_NE(at, std::string::npos);
  // Puts a 1 in front of the frame number, so 325 would become 1325 and can never stay the same.
  edited.replace(at, 3, "\no 1");  // another frame
  // The temporary stream closes at the end of this statement, so the edited text is on disk before
  // the next run reads it.
  std::ofstream(rec, std::ios::trunc) << edited;
  std::string out;
  // Both streams are captured this time, as the message is looked for in either. Exit code 3 marks
  // a replay that ended differently.
  EXPECT_EQ(RunApp("--headless --replay " + rec, &out), 3) << out;
  EXPECT_NE(out.find("went another way"), std::string::npos) << out;

  // A recording that cannot be read exits with 2, like a bad option, which keeps it distinct from
  // a differing replay.
  EXPECT_EQ(RunApp("--headless --replay " + (dir_ / "missing.txt").string(), &out), 2);
  EXPECT_NE(out.find("cannot read the recording"), std::string::npos) << out;
}

}  // namespace
