// Each program's options, as a table: every option its --help lists has the
// effect it promises (a file written, a line printed, a changed exit code),
// every option it does not list is refused with one line and exit code 2,
// and each program keeps its data in a folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;

namespace {

struct Ran {
  int code = -1;
  std::string out, err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `program args` run through the shell, `{d}` in the arguments standing for
// the row's folder; standard error goes to a file of its own.
Ran Exec(const std::string& program, std::string args, const fs::path& dir,
         const std::string& env = "") {
  for (std::size_t at; (at = args.find("{d}")) != std::string::npos;)
    args.replace(at, 3, "'" + dir.string() + "'");
  const fs::path errFile = dir / ("stderr-" + std::to_string(std::hash<std::string>()(args)));
  const std::string cmd = env + " " + program + " " + args + " 2>'" + errFile.string() + "'";
  Ran run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) run.out += buf;
  const int status = pclose(p);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadFile(errFile);
  return run;
}

std::size_t Lines(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Width and height from a PNG's header, or 0x0 when it is no PNG.
std::pair<unsigned, unsigned> PngSize(const fs::path& path) {
  const std::string b = ReadFile(path);
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto be = [&](std::size_t at) {
    unsigned v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  return {be(16), be(20)};
}

// A preference left in the data folder's store, or read back from it.
void StoreProbe(const fs::path& dataDir) {
  Engine::RuntimeOptions o;
  o.dataDir = dataDir.string();
  o.openPreferences = true;
  o.loadBuildList = false;
  Engine::Runtime rt(o);
  Engine::PlayerPrefs::SetInt("TableProbe", 1);
  Engine::PlayerPrefs::Save();
}
bool HasProbe(const fs::path& dataDir) {
  Engine::RuntimeOptions o;
  o.dataDir = dataDir.string();
  o.openPreferences = true;
  o.loadBuildList = false;
  Engine::Runtime rt(o);
  return Engine::PlayerPrefs::HasKey("TableProbe");
}

struct Row {
  std::string option;  // the listed option the row shows at work
  std::string args;
  std::function<void(const Ran&, const fs::path& dir)> check;
  std::function<void(const fs::path& dir)> before = nullptr;
  std::string env = "";
};

// The options a program's --help lists.
std::set<std::string> Listed(const std::string& program, const fs::path& dir) {
  const Ran help = Exec(program, "--help", dir);
  std::set<std::string> options;
  const std::regex line(R"(^  (--[a-z-]+))");
  std::istringstream in(help.out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, line)) options.insert(m[1]);
  }
  return options;
}

// Each row's folder, holding its data folder ({d}/data), is made inside the
// fixture's.
class OptionTable : public TestSupport::WithTempDataDir<> {
 protected:
  // Runs the rows four at a time (their setups first, one after another),
  // then checks each; also that the rows cover exactly what --help lists.
  void RunTable(const std::string& program, const std::vector<Row>& rows) {
    std::set<std::string> covered;
    std::vector<fs::path> dirs;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      covered.insert(rows[i].option);
      dirs.push_back(root_ / ("row" + std::to_string(i)));
      fs::create_directories(dirs.back());
      if (rows[i].before) rows[i].before(dirs.back());
    }
    EXPECT_EQ(covered, Listed(program, root_)) << "a listed option without a row, or the reverse";
    std::vector<Ran> runs(rows.size());
    for (std::size_t start = 0; start < rows.size(); start += 4) {
      std::vector<std::thread> batch;
      for (std::size_t i = start; i < std::min(rows.size(), start + 4); ++i)
        batch.emplace_back([&, i] { runs[i] = Exec(program, rows[i].args, dirs[i], rows[i].env); });
      for (std::thread& t : batch) t.join();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i].option + " (" + rows[i].args + "):\n" + runs[i].out + runs[i].err);
      rows[i].check(runs[i], dirs[i]);
    }
  }

  // Every option in `others` that `program` does not list, and one nobody
  // lists: one line on standard error naming it, nothing else, exit code 2.
  void ExpectRefused(const std::string& program, const std::set<std::string>& others) {
    const std::set<std::string> listed = Listed(program, root_);
    std::vector<std::string> refused = {"--bogus", "-x"};
    for (const std::string& o : others)
      if (!listed.count(o)) refused.push_back(o);
    for (const std::string& option : refused) {
      SCOPED_TRACE(option);
      const Ran run = Exec(program, "--headless --frames 1 " + option + " 1", root_);
      EXPECT_EQ(run.code, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(Lines(run.err), 1u) << run.err;
      EXPECT_TRUE(Contains(run.err, "unknown option '" + option + "'")) << run.err;
    }
  }

  fs::path root_ = tempData.root();
};

const std::string kGame = BODYGUARD_APP_PATH;
const std::string kSample = BODYGUARD_SAMPLE_PATH;
const std::string kBase = "--headless --frames 3 --data-dir {d}/data ";
// Validation narrowed to level 1 and the built-in player, so it takes a second.
const std::string kOneLevel = "BODYGUARD_VALIDATE_LEVELS=1 BODYGUARD_VALIDATE_INPUTS=player";

auto Exits(int code) {
  return [code](const Ran& r, const fs::path&) { EXPECT_EQ(r.code, code); };
}
auto Prints(const std::string& part, int code = 0) {
  return [part, code](const Ran& r, const fs::path&) {
    EXPECT_EQ(r.code, code);
    EXPECT_TRUE(Contains(r.out + r.err, part)) << part;
  };
}
// A recording of the run holds `line`.
auto Records(const std::string& line) {
  return [line](const Ran& r, const fs::path& dir) {
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(Contains(ReadFile(dir / "run.rec"), "\n" + line + "\n")) << line;
  };
}
auto Shot(unsigned width, unsigned height, const std::string& program) {
  return [=](const Ran& r, const fs::path& dir) {
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(PngSize(dir / "shot.png"), std::make_pair(width, height));
    EXPECT_TRUE(Contains(r.out, program + ": screenshot written to ")) << r.out;
  };
}
auto PrefsIn(const std::string& folder) {
  return [folder](const Ran& r, const fs::path& dir) {
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(fs::is_regular_file(dir / folder / "prefs.sqlite"));
  };
}
void ProbeInData(const fs::path& dir) { StoreProbe(dir / "data"); }
void ProbeGone(const Ran& r, const fs::path& dir) {
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(HasProbe(dir / "data"));
}
auto VersionLine(const std::string& program) {
  return [program](const Ran& r, const fs::path&) {
    EXPECT_EQ(r.code, 0);
    // The engine's version is the package's: one number, set in CMake.
    EXPECT_EQ(r.out, program + " " + Engine::Application::version() + "\n");
    EXPECT_TRUE(std::regex_match(Engine::Application::version(), std::regex(R"(\d+\.\d+\.\d+)")));
  };
}
auto HelpOnly(const std::string& program) {
  return [program](const Ran& r, const fs::path&) {
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("Usage: " + program + " [options]\n", 0), 0u);
    EXPECT_EQ(r.err, "");
  };
}

std::set<std::string> All(const fs::path& dir) {
  std::set<std::string> all = Listed(kGame, dir);
  for (const std::string& o : Listed(kSample, dir)) all.insert(o);
  return all;
}

TEST_F(OptionTable, TheGameCarriesOutEveryOptionItLists) {
  const std::vector<Row> rows = {
      {"--help", "--help", HelpOnly("bodyguard")},
      {"--version", "--version", VersionLine("bodyguard")},
      {"--headless", kBase, Prints("bodyguard: ran 3 frames of 'Main'")},
      {"--frames", kBase + "--frames 7", Prints("bodyguard: ran 7 frames")},
      {"--dt", kBase + "--dt 0.05 --record {d}/run.rec", Records("dt 0x1.99999ap-5")},
      {"--seed", kBase + "--seed 77 --record {d}/run.rec", Records("seed 77")},
      {"--width", kBase + "--width 200 --record {d}/run.rec", Records("screen 200 1920")},
      {"--height", kBase + "--height 300 --record {d}/run.rec", Records("screen 1080 300")},
      {"--data-dir", kBase, PrefsIn("data")},
      {"--fresh", kBase + "--fresh", ProbeGone, ProbeInData},
      {"--scene", kBase + "--scene Demo", Prints("bodyguard: ran 3 frames of 'Demo'")},
      {"--assets", kBase + "--assets {d}/none", Exits(1)},
      {"--screenshot", kBase + "--width 64 --height 96 --screenshot {d}/shot.png",
       Shot(64, 96, "bodyguard")},
      {"--overlay", kBase + "--width 270 --height 480 --overlay --screenshot {d}/shot.png",
       [](const Ran& r, const fs::path& dir) {
         EXPECT_EQ(r.code, 0);
         EXPECT_NE(ReadFile(dir / "shot.png"), ReadFile(dir / "plain.png"));
       },
       [](const fs::path& dir) {
         ASSERT_EQ(
             Exec(kGame, kBase + "--width 270 --height 480 --screenshot {d}/plain.png", dir).code,
             0);
       }},
      {"--autoplay", "--headless --autoplay --levels 1 --data-dir {d}/data",
       Prints("level 1: won after")},
      // Three frames cannot hold a level outcome: asked for one, the run fails.
      {"--levels", kBase + "--levels 1", Prints("with 0 of 1 level outcomes", 1)},
      {"--level", kBase + "--level 7 --record {d}/run.rec", Records("level 7")},
      // The first level has 3 fans of its own: the rest come from the template.
      {"--crowd", "--headless --frames 10 --crowd 60 --data-dir {d}/data",
       Prints("bodyguard: ran 10 frames of 'Main' with 60 fans")},
      {"--record", kBase + "--record {d}/run.rec",
       [](const Ran& r, const fs::path& dir) {
         EXPECT_EQ(r.code, 0);
         EXPECT_EQ(ReadFile(dir / "run.rec").rfind("bodyguard-input 1\n", 0), 0u);
       }},
      // A recording that claims an outcome the run does not reach.
      {"--replay", "--headless --replay {d}/run.rec", Prints("went another way", 3),
       [](const fs::path& dir) {
         ASSERT_EQ(Exec(kGame, kBase + "--record {d}/run.rec", dir).code, 0);
         std::ofstream(dir / "run.rec", std::ios::app) << "o 1 level 1: won\n";
       }},
      {"--validate-levels", "--validate-levels --seeds 1", Prints("levels 1-1, seeds 1-1"), nullptr,
       kOneLevel},
      {"--seeds", "--validate-levels --seed 4 --seeds 2", Prints("levels 1-1, seeds 4-5"), nullptr,
       kOneLevel},
  };
  RunTable(kGame, rows);
  ExpectRefused(kGame, All(root_));
}

TEST_F(OptionTable, TheSampleCarriesOutEveryOptionItListsAndRefusesTheRest) {
  const std::vector<Row> rows = {
      {"--help", "--help", HelpOnly("korvane-sample")},
      {"--version", "--version", VersionLine("korvane-sample")},
      {"--headless", kBase, Prints("korvane-sample: 0 levels in 3 frames")},
      {"--frames", kBase + "--frames 5", Prints("korvane-sample: 0 levels in 5 frames")},
      // Its first level takes 325 frames at the default frame time.
      {"--dt", "--headless --autoplay --levels 1 --dt 0.05 --data-dir {d}/data",
       [](const Ran& r, const fs::path&) {
         EXPECT_EQ(r.code, 0);
         std::smatch m;
         ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(1 levels in (\d+) frames)")));
         EXPECT_LT(std::stol(m[1]), 200);
       }},
      {"--width", kBase + "--width 64 --screenshot {d}/shot.png", Shot(64, 1920, "korvane-sample")},
      {"--height", kBase + "--height 96 --screenshot {d}/shot.png",
       Shot(1080, 96, "korvane-sample")},
      {"--data-dir", kBase, PrefsIn("data")},
      {"--fresh", kBase + "--fresh", ProbeGone, ProbeInData},
      {"--scene", kBase + "--scene NoSuchScene", Prints("scene 'NoSuchScene' did not load", 1)},
      {"--assets", kBase + "--assets {d}/none", Exits(1)},
      {"--screenshot", kBase + "--width 64 --height 96 --screenshot {d}/shot.png",
       Shot(64, 96, "korvane-sample")},
      {"--autoplay", "--headless --autoplay --levels 1 --data-dir {d}/data",
       Prints("level 1: won after")},
      {"--levels", "--headless --autoplay --levels 2 --data-dir {d}/data",
       Prints("level 2: won after")},
  };
  RunTable(kSample, rows);
  ExpectRefused(kSample, All(root_));
}

// Without --data-dir: $XDG_DATA_HOME/<program's folder>; the sample's store
// is not the game's.
TEST_F(OptionTable, EachProgramKeepsItsDataInAFolderOfItsOwn) {
  const std::string env = "XDG_DATA_HOME='" + (root_ / "xdg").string() + "'";
  ASSERT_EQ(Exec(kGame, "--headless --frames 2", root_, env).code, 0);
  ASSERT_EQ(Exec(kSample, "--headless --frames 2", root_, env).code, 0);
  EXPECT_TRUE(fs::is_regular_file(root_ / "xdg/bodyguard/prefs.sqlite"));
  EXPECT_TRUE(fs::is_regular_file(root_ / "xdg/korvane-sample/prefs.sqlite"));
  EXPECT_TRUE(Contains(Exec(kSample, "--help", root_).out, "$XDG_DATA_HOME/korvane-sample)"));
}

// A run cut short (here at --frames before its level outcome, exit code 1)
// still leaves the picture asked for, and then exits as it would have.
TEST_F(OptionTable, AScreenshotIsWrittenWhenTheRunStopsShort) {
  const Ran run = Exec(kGame,
                       "--headless --autoplay --levels 1 --frames 30 --width 64 --height 96 "
                       "--screenshot {d}/shot.png --data-dir {d}/data",
                       root_);
  EXPECT_EQ(run.code, 1) << run.out << run.err;
  EXPECT_EQ(PngSize(root_ / "shot.png"), std::make_pair(64u, 96u));
}

// The framework's messages end in a newline of their own: still one line each.
TEST_F(OptionTable, EveryLogMessageIsOneLine) {
  const Ran run = Exec(kSample, "--headless --frames 2 --data-dir {d}/data", root_);
  EXPECT_TRUE(Contains(run.out, "[info] [Log]Load debug data\n[info] ")) << run.out;
  EXPECT_FALSE(Contains(run.out, "\n\n")) << run.out;
}

}  // namespace
