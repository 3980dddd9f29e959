/*
 * Checks that a JSON score is parsed strictly and rendered as a loop of stereo samples. Most tests
 * parse a short score, render it into a buffer and measure peaks or crossings in the stretches
 * where a note should or should not sound. Rendering starts from an absolute frame number, which
 * is what lets the tests compare differently cut blocks and look at the loop's start alone. The
 * last tests take the music files through the same path and play a score as a streamed clip in the
 * mixer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SynthScore.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

namespace {

// Returns null after a failed parse, since a fatal assertion cannot be used in a function that
// returns a value. Callers have to assert on the result before they use it.
std::shared_ptr<Engine::SynthScore> Score(const std::string& text) {
  std::string error;
  auto s = Engine::SynthScore::Parse("test", text, error);
  EXPECT_TRUE(s) << error;
  return s;
}

// One sine note of a beat at 60 bpm in a 4-beat loop.
const char* kOneNote = R"({"bpm": 60, "beats": 4, "instruments": [
    {"harmonics": [1], "attack": 0, "decay": 0, "sustain": 1, "release": 0.01, "gain": 0.5}],
  "notes": [[NOTE]]})";

// Puts the text in place of the marker. The search is case-sensitive, so it passes over the
// "notes" key. A note begins with its start and length in beats and its pitch, and its last number
// picks the instrument.
std::string WithNote(const std::string& note) {
  std::string s = kOneNote;
  s.replace(s.find("NOTE"), 4, note);
  return s;
}

// Renders one whole loop in blocks, two floats per frame. The last block is cut to what remains:
// 32000 frames in blocks of 333 end with one of 32.
std::vector<float> RenderAll(const Engine::SynthScore& s, int rate, int block) {
  const auto frames = static_cast<std::int64_t>(std::llround(s.length() * rate));
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  for (std::int64_t f = 0; f < frames; f += block)
    s.Render(f, out.data() + f * 2, static_cast<int>(std::min<std::int64_t>(block, frames - f)),
             rate);
  return out;
}

TEST(SynthScore, ANoteSoundsWhereItIsWrittenAndBlocksJoinSeamlessly) {
  auto s = Score(WithNote("1, 1, 69, 1, 0"));  // A4 from 1 s to 2 s
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->length(), 4.0);
  const int rate = 8000;
  const std::vector<float> whole = RenderAll(*s, rate, rate * 4);
  // 333 does not divide the loop evenly, so block borders fall inside the note, where a jump in
  // phase or level would show.
  const std::vector<float> pieces = RenderAll(*s, rate, 333);
  ASSERT_EQ(whole.size(), pieces.size());
  float worst = 0;
  for (std::size_t i = 0; i < whole.size(); ++i)
    worst = std::max(worst, std::fabs(whole[i] - pieces[i]));
  EXPECT_LT(worst, 1e-4f) << "rendering in blocks must match rendering in one go";
  // Looks at the left channel only, every second float.
  auto peak = [&](double from, double to) {
    float p = 0;
    for (auto i = static_cast<std::size_t>(from * rate); i < static_cast<std::size_t>(to * rate);
         ++i)
      p = std::max(p, std::fabs(whole[i * 2]));
    return p;
  };
  EXPECT_EQ(peak(0, 0.99), 0.0f);
  EXPECT_GT(peak(1.1, 1.9), 0.3f);
  // Starts at 2.2 s to leave room for the release of 0.01 s after the note ends at 2 s.
  EXPECT_LT(peak(2.2, 4.0), 1e-3f);
  // 440 Hz: count the rising zero crossings of one second.
  int crossings = 0;
  // Starts one frame into the note so that the sample before it also belongs to the note. The
  // allowance of 2 covers crossings at the two ends.
  for (std::size_t i = rate + 1; i < static_cast<std::size_t>(2 * rate); ++i)
    crossings += whole[(i - 1) * 2] < 0 && whole[i * 2] >= 0;
  EXPECT_NEAR(crossings, 440, 2);
}

TEST(SynthScore, ATailPastTheLoopEndRingsAtItsStart) {
  auto s = Score(R"({"bpm": 60, "beats": 4, "instruments": [
      {"harmonics": [1], "attack": 0, "decay": 0, "sustain": 1, "release": 0.5}],
    "notes": [[3.5, 0.5, 69, 1, 0]]})");
  ASSERT_TRUE(s);
  std::vector<float> start(200);
  // The note ends exactly at the loop's end, 3.5 + 0.5 = 4 s, so its whole release of 0.5 s falls
  // into the next round. These 100 frames are the first 12.5 ms, where nothing else sounds.
  s->Render(0, start.data(), 100, 8000);
  EXPECT_GT(*std::max_element(start.begin(), start.end()), 0.05f);
}

TEST(SynthScore, BadScoresAreRefusedWithTheReason) {
  struct Case {
    std::string text, reason;
  };
  // Each reason is a piece of text the error must contain, so that a score refused for some other
  // fault fails the test. A start at beat 4 is already outside a loop of 4 beats, instrument 3
  // does not exist, and 4000 beats at 20 bpm would last 12000 s.
  const std::vector<Case> cases{
      {R"({"bpm": 60, "beats": 4, "instruments": [{}], "notes": [[0, 1, 60)", "parse"},
      {R"([1, 2])", "JSON object"},
      {R"({"beats": 4, "instruments": [{}]})", "\"bpm\""},
      {R"({"bpm": 1000, "beats": 4, "instruments": [{}]})", "\"bpm\""},
      {R"({"bpm": 60, "beats": 4, "instruments": []})", "instruments"},
      {R"({"bpm": 60, "beats": 4, "instruments": [{"gain": "loud"}]})", "\"gain\""},
      {WithNote("4, 1, 60, 1, 0"), "note 0"},
      {WithNote("0, 1, 60, 1, 3"), "note 0"},
      {WithNote("0, 1, 60, 1"), "note 0"},
      {R"({"bpm": 20, "beats": 4000, "instruments": [{}]})", "longer"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Engine::SynthScore::Parse("t", c.text, error), nullptr) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
  }
}

// The shipped loops: long enough, audible and never clipped.
TEST(SynthScore, TheGameMusicIsLongLoudEnoughAndNeverClips) {
  for (const char* path : {"music/menu.json", "music/level.json"}) {
    std::string error;
    auto text = Engine::Assets::ReadText(path, &error);
    ASSERT_TRUE(text) << error;
    auto s = Engine::SynthScore::Parse(path, *text, error);
    ASSERT_TRUE(s) << path << ": " << error;
    EXPECT_GE(s->length(), 60.0) << path;
    // A quarter of the CD rate keeps this quick; the notes and the limiter are the same.
    const int rate = 11025;
    const std::vector<float> out = RenderAll(*s, rate, 1024);
    // Summed in double, because a minute or more of stereo is over a million small squares, and a
    // float total would lose precision.
    double sum = 0;
    float peak = 0;
    for (float v : out) {
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, std::fabs(v));
    }
    const double rms = std::sqrt(sum / static_cast<double>(out.size()));
    EXPECT_LE(peak, 1.0f) << path;
    EXPECT_GT(rms, 0.05) << path;
    EXPECT_LT(rms, 0.5) << path;
    // If SYNTH_DUMP names an existing directory, the samples are also written there as raw stereo
    // floats at 11025 Hz, for listening. Cutting six characters drops "music/", so the menu loop
    // ends up in menu.json.raw.
    if (const char* dump = std::getenv("SYNTH_DUMP")) {
      std::printf("%s: peak %.3f rms %.3f\n", path, peak, rms);
      std::ofstream f(std::string(dump) + "/" + std::string(path).substr(6) + ".raw",
                      std::ios::binary);
      f.write(reinterpret_cast<const char*>(out.data()),
              static_cast<std::streamsize>(out.size() * sizeof(float)));
    }
  }
}

TEST(SynthScore, AStreamedClipLoopsInTheMixer) {
  auto s = Score(WithNote("0, 1, 69, 1, 0"));
  ASSERT_TRUE(s);
  auto clip = Engine::SynthScore::MakeClip("loop", s, 1000);
  ASSERT_TRUE(clip && clip->isStream());
  EXPECT_EQ(clip->samples(), 4000);
  EXPECT_FLOAT_EQ(clip->length(), 4.0f);
  Engine::AudioMixer mixer(true);
  // The third parameter makes the voice loop; without it the voice would end after 4000 frames.
  const int v = mixer.Play(clip, Engine::AudioMixer::VoiceParams{1, 1, true, false, false});
  std::vector<float> out(2 * 1000);
  float firstSecond = 0, thirdSecond = 0, fifthSecond = 0;
  // Each pass mixes one second. The note fills the first of the loop's four, so the third has to
  // be silent and the fifth loud again.
  for (int second = 0; second < 5; ++second) {
    mixer.Mix(out.data(), 1000, 1000);
    float p = 0;
    for (float x : out) p = std::max(p, std::fabs(x));
    if (second == 0) firstSecond = p;
    if (second == 2) thirdSecond = p;
    if (second == 4) fifthSecond = p;
  }
  EXPECT_TRUE(mixer.IsActive(v));
  EXPECT_GT(firstSecond, 0.1f);
  EXPECT_LT(thirdSecond, 0.01f);
  EXPECT_GT(fifthSecond, 0.1f) << "the loop starts over after 4 s";
}

TEST(SynthScore, ATruncatedScoreIsRefused) {
  std::string error;
  auto text = Engine::Assets::ReadText("music/menu.json", &error);
  ASSERT_TRUE(text) << error;
  // Half of the file is unfinished JSON and must give no score at all, rather than the notes read
  // so far.
  EXPECT_EQ(Engine::SynthScore::Parse("cut", text->substr(0, text->size() / 2), error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(SynthScore, ABadMusicFileIsOneErrorNamingItAndNoClip) {
  Engine::LogCapture cap;
  // A failed load is remembered, so one left by an earlier test would keep the error counted here
  // from being logged. The second load below relies on the same memory to stay quiet.
  Engine::AudioClip::ClearCache();
  EXPECT_EQ(Engine::AudioClip::Load("music/missing.json"), nullptr);
  EXPECT_EQ(Engine::AudioClip::Load("music/missing.json"), nullptr);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "music/missing.json"));
}

}  // namespace
