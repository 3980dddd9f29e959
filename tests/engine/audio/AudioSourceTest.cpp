/*
 * Plays sources through a runtime and counts the 1/60 s frames until they fall silent, then checks
 * WAV reading and mixing on their own. The source tests share a fixture that holds one runtime and
 * one source, and their clips are mostly made in memory to an exact length, so that the expected
 * frame counts can be worked out by hand. The WAV tests build their bytes in memory too, apart
 * from one asset and one missing path. The mixing test needs no runtime: it pulls samples from a
 * mixer into a buffer and reads them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"

namespace {

Engine::RuntimeOptions Options() {
  Engine::RuntimeOptions o;
  o.loadBuildList = false;
  return o;
}

// A clip of exactly `seconds` at 1000 frames per second.
std::shared_ptr<Engine::AudioClip> Clip(float seconds) {
  // One sample frame is one millisecond, so 0.12 s gives 120 frames in one channel.
  return Engine::AudioClip::Create("tone", static_cast<int>(seconds * 1000), 1, 1000);
}

// The runtime is built in the initializer list because the constructor's body already creates an
// object in its world. The source belongs to that object, so the fixture only borrows it.
// playOnAwake is turned off to leave every start to the tests.
class Sources : public ::testing::Test {
 protected:
  Sources() : rt(Options()) {
    source = Engine::SceneObject::Create("Speaker")->AddComponent<Engine::AudioSource>();
    source->playOnAwake = false;
  }
  // Frames of 1/60 s until the source stops, at most `limit`.
  int FramesUntilSilent(int limit = 600) {
    int n = 0;
    // Checked before each frame, so a source that is already silent gives 0. The limit ends the
    // count for one that never stops, such as a loop.
    while (source->isPlaying() && n < limit) {
      rt.Frame();
      ++n;
    }
    return n;
  }
  Engine::Runtime rt;
  Engine::AudioSource* source = nullptr;
};

// The count is length / pitch * 60, rounded up: 0.12 s is 7.2 frames and so ends on the 8th, and 1
// s at pitch 0.5 lasts 120. The same source is played again for each case.
TEST_F(Sources, IsPlayingEndsAfterTheClipLengthOverThePitch) {
  struct Case {
    float length, pitch;
    int frames;  // first whole frame count reaching the scaled length
  };
  for (const Case c :
       {Case{0.5f, 1, 30}, Case{0.5f, 2, 15}, Case{0.12f, 1, 8}, Case{1.0f, 0.5f, 120}}) {
    source->clip = Clip(c.length);
    source->pitch = c.pitch;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(FramesUntilSilent(), c.frames) << c.length << " s at pitch " << c.pitch;
  }
}

TEST_F(Sources, AWavAssetPlaysForItsLength) {
  source->clip = Engine::AudioClip::Load("sounds/pop.wav");
  ASSERT_NE(source->clip, nullptr);
  EXPECT_NEAR(source->clip->length(), 0.12f, 1e-3f);
  source->Play();
  EXPECT_EQ(FramesUntilSilent(), 8);
}

TEST_F(Sources, RealTimeDrivesAudioNotTheTimeScale) {
  source->clip = Clip(0.5f);
  Engine::Time::timeScale = 0;
  source->Play();
  EXPECT_EQ(FramesUntilSilent(), 30);
}

TEST_F(Sources, LoopPauseStopAndOneShots) {
  source->clip = Clip(0.1f);
  source->loop = true;
  source->Play();
  // Half a second is five rounds of the clip; time() starts over with each round and so stays
  // below 0.1.
  rt.Frames(30);
  EXPECT_TRUE(source->isPlaying()) << "a loop outlives its length";
  EXPECT_LT(source->time(), 0.1f);

  source->Pause();
  const float held = source->time();
  rt.Frames(10);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), held);
  source->UnPause();
  rt.Frame();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  // loop is still set on the source, yet the one-shot ends after its 0.05 s, which is 3 frames.
  source->PlayOneShot(Clip(0.05f));
  EXPECT_TRUE(source->isPlaying()) << "one-shots count as playing";
  rt.Frames(3);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(Sources, PlayOnAwakePlaysOnEnableAndDisablingStops) {
  auto* o = Engine::SceneObject::Create("Chime");
  // Inactive before the component is added, so that the clip can be assigned first; enabling is
  // what starts it, and by then there has to be something to play.
  o->SetActive(false);
  auto* chime = o->AddComponent<Engine::AudioSource>();
  chime->clip = Clip(1);
  EXPECT_FALSE(chime->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(chime->isPlaying());
  o->SetActive(false);
  EXPECT_FALSE(chime->isPlaying());
}

// Both objects name the same missing file, and the error is logged for the path, not for each
// user. The source is left with a null clip, on which Play does nothing.
TEST(AudioFiles, AMissingWavIsReportedOnceAndPlaysNothing) {
  Engine::Runtime rt(Options());
  Engine::LogCapture cap;
  const auto parsed = Engine::SceneFile::ParseText("sounds.json", R"({"objects": [
      {"name": "A", "components": [{"type": "AudioSource", "clip": "sounds/missing.wav"}]},
      {"name": "B", "components": [{"type": "AudioSource", "clip": "sounds/missing.wav", "volume": 0.5}]}]})");
  const auto built = Engine::SceneFile::BuildScene(parsed);
  ASSERT_TRUE(built.ok) << "a missing sound does not fail the scene";
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "sounds/missing.wav"));
  auto* a = built.roots[0]->GetComponent<Engine::AudioSource>();
  EXPECT_EQ(a->clip, nullptr);
  a->Play();
  EXPECT_FALSE(a->isPlaying());
  for (auto* r : built.roots) Engine::World::Get().DiscardDetached(r);
}

std::string Wav(int format, int channels, int rate, int bits, const std::string& data,
                bool withData = true) {
  // Copies the integers as they lie in memory, which matches the little-endian RIFF format on a
  // little-endian machine.
  auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  std::string fmt =
      "fmt " + u32(16) + u16(static_cast<std::uint16_t>(format)) +
      u16(static_cast<std::uint16_t>(channels)) + u32(static_cast<std::uint32_t>(rate)) +
      u32(static_cast<std::uint32_t>(rate * channels * bits / 8)) +
      u16(static_cast<std::uint16_t>(channels * bits / 8)) + u16(static_cast<std::uint16_t>(bits));
  std::string body =
      "WAVE" + fmt + (withData ? "data" + u32(static_cast<std::uint32_t>(data.size())) + data : "");
  // The RIFF size counts all that follows it, the WAVE tag included.
  return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(AudioFiles, ReadsPcmAndRefusesWhatItCannotPlay) {
  std::string error;
  // Two stereo frames of 16-bit samples: (max, min), (0, half).
  const std::int16_t pcm[] = {32767, -32768, 0, 16384};
  const std::string data(reinterpret_cast<const char*>(pcm), sizeof pcm);
  auto clip = Engine::AudioClip::FromWav("t", Wav(1, 2, 8000, 16, data), error);
  ASSERT_NE(clip, nullptr) << error;
  // Samples are interleaved and scaled by 32768: -32768 becomes -1, 16384 becomes 0.5 and 32767
  // falls just short of 1. samples() counts frames, not single values, so four values in two
  // channels are 2, and data()[3] is the right side of the second frame.
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->samples(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 2.0f / 8000);
  EXPECT_NEAR(clip->data()[0], 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(clip->data()[1], -1.0f);
  EXPECT_FLOAT_EQ(clip->data()[3], 0.5f);

  struct Bad {
    const char* what;
    std::string bytes;
  };
  const Bad bad[] = {{"empty", ""},
                     {"not RIFF", "RIFX0000WAVE"},
                     {"no data chunk", Wav(1, 1, 8000, 16, "", false)},
                     {"compressed", Wav(2, 1, 8000, 4, "abcd")},
                     {"no channels", Wav(1, 0, 8000, 16, "abcd")}};
  for (const Bad& b : bad) {
    // Cleared each time, so that a message left by the case before cannot pass for this one's.
    error.clear();
    EXPECT_EQ(Engine::AudioClip::FromWav("bad", b.bytes, error), nullptr) << b.what;
    EXPECT_FALSE(error.empty()) << b.what;
  }
  // A data chunk cut short keeps the whole frames it has.
  std::string cut = Wav(1, 1, 8000, 16, data);
  // Of the 8 data bytes 5 remain, while the header still promises 8. At 2 bytes a frame that is
  // two whole frames, and the odd byte is dropped.
  cut.resize(cut.size() - 3);
  clip = Engine::AudioClip::FromWav("cut", cut, error);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 2);
}

TEST(AudioMixing, VolumeMuteAndListenerVolumeScaleTheOutput) {
  Engine::AudioMixer mixer(true);
  auto clip = Engine::AudioClip::Create("dc", 100, 1, 1000);
  ASSERT_TRUE(clip->SetData(std::vector<float>(100, 0.5f)));
  // 101 values do not fit 100 mono frames. The refused call must leave the earlier data in place,
  // as the mixed values below rely on it.
  EXPECT_FALSE(clip->SetData(std::vector<float>(101, 0.5f)));
  const int v = mixer.Play(clip, Engine::AudioMixer::VoiceParams{0.5f, 1, false, false, false});
  std::vector<float> out(2 * 50);
  mixer.Mix(out.data(), 50, 1000);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.25f) << "mono plays on both sides";
  mixer.SetParams(v, Engine::AudioMixer::VoiceParams{0.5f, 1, false, false, true});
  mixer.Mix(out.data(), 10, 1000);
  EXPECT_EQ(out[0], 0.0f);
  mixer.SetParams(v, Engine::AudioMixer::VoiceParams{1, 1, false, false, false});
  // This volume is static and applies on top of the voice's own: 0.5 * 1 * 0.5 = 0.25. It is set
  // back to 1 afterwards.
  Engine::AudioListener::SetVolume(0.5f);
  mixer.Mix(out.data(), 10, 1000);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  Engine::AudioListener::SetVolume(1);
  // At least 60 of the 100 clip frames are used up, so 50 more cross the end: the voice becomes
  // inactive and the rest of the buffer is filled with silence.
  mixer.Mix(out.data(), 50, 1000);  // runs past the end
  EXPECT_FALSE(mixer.IsActive(v));
  EXPECT_EQ(out[2 * 49], 0.0f);
  EXPECT_EQ(mixer.Play(nullptr, {}), 0);
}

}  // namespace
