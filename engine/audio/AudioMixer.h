// The voices that are playing and the device they go to. With a device the
// audio thread mixes and advances them; without one (headless, or no device)
// they advance silently with the frame's unscaled time, so a sound still
// ends after its length. Every call is thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;
class Platform;

class AudioMixer {
 public:
  struct VoiceParams {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    bool mute = false;
  };

  // Opens the platform's sound device; null or a headless platform leaves
  // the mixer silent, and so does a device that cannot be opened, after one
  // warning.
  explicit AudioMixer(Platform* platform);
  // Silent, or on the running runtime's platform.
  explicit AudioMixer(bool silent);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  bool hasDevice() const { return device_ != nullptr; }

  // A new voice at the clip's start; 0 for a null or empty clip.
  int Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params);
  void Stop(int voice);
  void SetParams(int voice, const VoiceParams& params);
  // Playing or paused, not yet at its end.
  bool IsActive(int voice) const;
  double Time(int voice) const;
  void SetTime(int voice, double seconds);

  // What a voice plays, for diagnostics and tests.
  struct VoiceInfo {
    int id = 0;
    std::string clip;
    double seconds = 0;
    VoiceParams params;
  };
  std::vector<VoiceInfo> Voices() const;

  // Silent mixers: moves every voice on by `seconds` of real time.
  void Advance(double seconds);
  // Interleaved stereo floats at `rate`; what the device callback runs (one thread at a time).
  void Mix(float* out, int frames, int rate);

  // Read by the audio thread too.
  static inline std::atomic<float> masterVolume{1};
  static inline std::atomic<bool> masterPause{false};

 private:
  struct Voice {
    int id = 0;
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // in clip frames
    VoiceParams params;
    unsigned moves = 0;  // SetTime calls, so that a mix in flight does not undo one
  };
  Voice* Find(int id);
  const Voice* Find(int id) const;
  void StepVoice(Voice& v, double frames);
  void MixStream(Voice& v, float* out, int frames, double step, float gain);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  int nextId_ = 1;
  Platform* device_ = nullptr;
  int deviceRate_ = 44100;
  // Owned by the thread that mixes.
  std::vector<Voice> mixing_;   // the voices being mixed, copied
  std::vector<float> scratch_;  // streamed frames of the voice being mixed
};

}  // namespace Engine
