// Recording a run's input and playing it back: the replay reaches the same
// outcome at the same frame; a damaged recording is refused with its line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestLevel.h"
#include "app/bodyguard/GameSession.h"
#include "engine/input/InputRecording.h"

namespace {

// The process id keeps test processes running side by side off each other's files. Within one
// process the same name gives the same path, so each use needs its own name or must be done with
// the file first.
std::string TempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("bodyguard-replay-" + std::to_string(getpid()) + "-" + name))
      .string();
}

// Plays the test level once, recording or replaying; outcomes as (frame, line).
std::vector<std::pair<long, std::string>> Play(bool steer, Engine::InputRecording* record,
                                               const Engine::InputRecording* replay) {
  App::SessionSettings s;
  s.runtime.seed = 5;
  // A replay gets its taps from the recording alone. With the built-in player on as well, its taps
  // would mix with the recorded ones.
  s.menus = !replay;
  s.steer = steer;
  // The recording run ends after one level; the replay is given no such count, so it must come to
  // its end by the recording.
  s.levels = replay ? -1 : 1;
  s.record = record;
  s.replay = replay;
  App::GameSession session(s);
  std::string error;
  EXPECT_TRUE(session.Begin(error)) << error;
  // Swapped in after Begin and before the first Step, for recording and replay alike: the frames
  // can only match if both play the same level.
  AppTest::UseTestLevel(AppTest::FanLevelPath());
  while (session.Step()) {
  }
  std::vector<std::pair<long, std::string>> out;
  // Same shape as InputRecording::marks, so the two compare directly.
  for (const App::LevelOutcome& o : session.outcomes()->all()) out.emplace_back(o.frame, o.Line());
  return out;
}

// The name becomes both the test's suffix, which gtest wants alphanumeric and unique, and part of
// the temp file's name. The outcome is only a piece of the expected line, as the full line also
// holds the time.
struct ReplayCase {
  const char* name;
  bool steer;
  const char* outcome;
};

// gtest finds this by argument type; without it a failing case would be printed as raw bytes.
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class Replay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(Replay, ReachesTheRecordedOutcomeAtTheRecordedFrame) {
  const ReplayCase& c = GetParam();
  Engine::InputRecording record;
  const auto recorded = Play(c.steer, &record, nullptr);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_NE(recorded[0].second.find(c.outcome), std::string::npos) << recorded[0].second;
  EXPECT_EQ(record.marks, recorded);
  // Frames count from 0 and the recording stops with the outcome's frame: an outcome at frame 120
  // means 121 frames.
  EXPECT_EQ(record.frameCount(), recorded[0].first + 1);

  const std::string path = TempFile(c.name);
  std::string error;
  ASSERT_TRUE(record.Save(path, error)) << error;
  Engine::InputRecording loaded;
  ASSERT_TRUE(loaded.Load(path, error)) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(loaded.seed, 5u);
  EXPECT_EQ(loaded.frameCount(), record.frameCount());

  // Steering is off here even for the won case, so the win can only come from the recorded input.
  EXPECT_EQ(Play(false, nullptr, &loaded), recorded);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Replay,
                         ::testing::Values(ReplayCase{"won", true, "won after"},
                                           ReplayCase{"lost", false, "lost after"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputRecordingFile, KeepsEveryEventBitForBit) {
  Engine::InputRecording r;
  // These values all differ from those in the file below, so a header line that Load fails to
  // apply shows up as a leftover.
  r.seed = 42;
  r.level = 7;
  r.width = 720;
  r.height = 1280;
  r.frameTime = 1.0f / 30;
  const std::string path = TempFile("events");
  {
    std::ofstream f(path);
    // Hex floats carry a float's exact bits, which rounded decimals may not: 0x1.0ep+8 is 270,
    // 0x1.2cp+8 is 300. The block around the stream closes it, so the text is on disk before Load
    // reads it.
    f << "bodyguard-input 1\nseed 9\nlevel 3\nscreen 540 960\ndt 0x1.111112p-6\nframes 10\n"
         "f 2 t 0 b 0x1.0ep+8 0x1.2cp+8\nf 3 t 0 m 0x1.0f3334p+8 0x1.2cp+8\nf 3 dt 0x1p-4\n"
         "f 5 t 0 e 0x1.0f3334p+8 0x1.2cp+8\nf 6 t 1 c\nf 7 k 5 d\nf 8 k 5 u\n"
         "f 8 a 1 -0x1.99999ap-2\nf 9 p 1\n"
         "o 9 level 3: lost after 0.1 s\n";
  }
  std::string error;
  ASSERT_TRUE(r.Load(path, error)) << error;
  EXPECT_EQ(r.seed, 9u);
  EXPECT_EQ(r.level, 3);
  EXPECT_EQ(r.width, 540);
  EXPECT_EQ(r.frameCount(), 10);
  EXPECT_FLOAT_EQ(r.FrameTime(0), 1.0f / 60);
  // Frame 3 has its own dt, 0x1p-4 = 1/16 s, which overrides the header's 1/60 s that frame 0
  // gets. That dt line follows frame 3's touch line and must not displace the touch.
  EXPECT_EQ(r.FrameTime(3), 0.0625f);
  ASSERT_EQ(r.frames().at(3).touches.size(), 1u);
  EXPECT_EQ(r.frames().at(3).touches[0].position.x, 0x1.0f3334p+8f);
  ASSERT_EQ(r.marks.size(), 1u);
  EXPECT_EQ(r.marks[0], (std::pair<long, std::string>{9, "level 3: lost after 0.1 s"}));
  // A recording that states no level limit leaves it to the replay.
  EXPECT_EQ(r.levelTimeLimit, -1.0f);

  // Saved and read again, nothing changes.
  r.levelTimeLimit = 2.5f;
  const std::string again = TempFile("events-again");
  ASSERT_TRUE(r.Save(again, error)) << error;
  Engine::InputRecording r2;
  ASSERT_TRUE(r2.Load(again, error)) << error;
  EXPECT_EQ(r2.frames().size(), r.frames().size());
  EXPECT_EQ(r2.frames().at(6).touches[0].phase, Engine::TouchPhase::Canceled);
  EXPECT_EQ(r2.frames().at(7).keys[0].down, true);
  ASSERT_EQ(r2.frames().at(8).axes.size(), 1u);
  EXPECT_EQ(r2.frames().at(8).axes[0].axis, Engine::GamepadAxis::LeftY);
  EXPECT_EQ(r2.frames().at(8).axes[0].value, -0x1.99999ap-2f);
  EXPECT_EQ(r2.frames().at(9).pause, 1);
  // Frame 7 has no pause entry, which reads as -1 and so stays distinct from a stated 0 or 1.
  EXPECT_EQ(r2.frames().at(7).pause, -1);
  EXPECT_EQ(r2.marks, r.marks);
  EXPECT_EQ(r2.levelTimeLimit, 2.5f);
  std::filesystem::remove(path);
  std::filesystem::remove(again);
}

// Errors are matched as pieces, since the message also holds the path. Lines count from 1, with 0
// for an empty file, and "frames 3" allows frames 0 to 2 only.
TEST(InputRecordingFile, RefusesDamagedFilesWithTheLineAndKeepsWhatItHad) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", ":0: not an input recording"},
      {"bodyguard-input 2\n", ":1: not an input recording"},
      {"bodyguard-input 1\nseed 1\n", "no 'frames' line"},
      {"bodyguard-input 1\nf 0 t 0 b 1 1\nframes 3\n", ":2: frame line before"},
      {"bodyguard-input 1\nframes 3\nf 3 t 0 b 1 1\n", ":3: frame number missing or beyond"},
      {"bodyguard-input 1\nframes 3\nf 2 t 0 b 1 1\nf 1 t 0 m 1 1\n", ":4: frames out of order"},
      {"bodyguard-input 1\nframes 3\nf 1 t 40 b 1 1\n", ":3: bad touch"},
      {"bodyguard-input 1\nframes 3\nf 1 t 0 b nan 1\n", ":3: bad touch position"},
      {"bodyguard-input 1\nframes 3\nf 1 t 0 x 1 1\n", ":3: bad touch"},
      {"bodyguard-input 1\nframes 3\nf 1 k 999 d\n", ":3: bad key event"},
      {"bodyguard-input 1\nframes 3\nf 1 a 9 0.5\n", ":3: bad stick position"},
      {"bodyguard-input 1\nframes 3\nf 1 a 0 1.5\n", ":3: bad stick position"},
      {"bodyguard-input 1\nframes 3\nf 1 a 0 nan\n", ":3: bad stick position"},
      {"bodyguard-input 1\nframes 3\nf 1 p 2\n", ":3: bad pause entry"},
      {"bodyguard-input 1\nscreen 0 960\nframes 3\n", ":2: bad screen size"},
      {"bodyguard-input 1\ndt -1\nframes 3\n", ":2: bad frame time"},
      {"bodyguard-input 1\nframes 3\nmystery\n", ":3: unknown line"},
      {"bodyguard-input 1\nlimit -1\nframes 3\n", ":2: bad level time limit"},
      {"bodyguard-input 1\nlimit soon\nframes 3\n", ":2: bad level time limit"},
  };
  const std::string path = TempFile("bad");
  for (const auto& c : cases) {
    {
      std::ofstream f(path, std::ios::trunc);
      f << c.text;
    }
    Engine::InputRecording r;
    // Load must change nothing unless the whole file passes: the case with "seed 1" but no frames
    // line would otherwise leave 1 here.
    r.seed = 77;
    std::string error;
    EXPECT_FALSE(r.Load(path, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(r.seed, 77u) << c.text;
  }
  // With the file gone, the same path now serves as the unreadable case.
  std::filesystem::remove(path);
  Engine::InputRecording r;
  std::string error;
  EXPECT_FALSE(r.Load(path, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// A recording whose frames go on for ever (over 3000 years at 0.1 s a
// frame) and in which nobody taps PLAY: the level never ends, so the replay
// stops at the level limit, the one the recording states or else the
// session's own, as a run counting outcomes does.
TEST(ReplayLimit, ALevelWithoutOutcomeEndsTheReplayWithAnErrorAtTheLimit) {
  struct Case {
    const char* name;
    const char* limitLine;
    float sessionLimit;
    const char* error;  // empty: no error, the replay runs to maxFrames
  };
  const Case cases[] = {
      {"not stated: the session's", "", 2, "level 1: no outcome after 2 s of play in the replay"},
      {"stated", "limit 0x1p+0\n", 300, "level 1: no outcome after 1 s of play in the replay"},
      {"stated none", "limit 0\n", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempFile("endless");
    {
      std::ofstream f(path, std::ios::trunc);
      // At this count the load can only succeed if idle frames take no storage. The dt is 0.1 s.
      f << "bodyguard-input 1\nseed 5\nlevel 1\nscreen 1080 1920\ndt 0x1.99999ap-4\n"
        << c.limitLine << "frames 1000000000000\n";
    }
    Engine::InputRecording replay;
    std::string error;
    ASSERT_TRUE(replay.Load(path, error)) << error;
    std::filesystem::remove(path);
    App::SessionSettings s;
    s.runtime.seed = replay.seed;
    s.runtime.frameTime = replay.frameTime;
    // The session gets a pointer, so the recording is declared before it and outlives it.
    s.replay = &replay;
    s.levelTimeout = c.sessionLimit;
    s.maxFrames = 60;  // 6 s of play
    App::GameSession session(s);
    ASSERT_TRUE(session.Begin(error)) << error;
    AppTest::UseTestLevel(AppTest::FanLevelPath());
    while (session.Step()) {
    }
    EXPECT_TRUE(session.outcomes()->all().empty());
    if (*c.error == '\0') {
      EXPECT_EQ(session.error(), "");
      EXPECT_EQ(session.frame(), 60);
    } else {
      // Searching backwards from position 0 can only match at the start, so this is a prefix test.
      EXPECT_EQ(session.error().rfind(c.error, 0), 0u) << session.error();
      EXPECT_NE(session.error().find("of 1000000000000 recorded"), std::string::npos)
          << session.error();
      // The limits of 2 s and 1 s are 20 and 10 frames at 0.1 s. A bound of 40 leaves some slack
      // yet stays below maxFrames, which shows that the limit ended the run.
      EXPECT_LT(session.frame(), 40);
    }
  }
}

}  // namespace
