// Sound data: samples (floats in [-1, 1], channels interleaved) at a sample
// rate, read from a WAV asset (8, 16, 24 or 32-bit PCM, or 32-bit float),
// filled in code, or streamed: produced on demand by a reader, so that long
// generated music costs no memory and no time before it plays.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
 public:
  // Shared per asset path: a WAV file, or a score (".json", see SynthScore) that plays as a
  // streamed loop. Null with one error per path when it cannot be read.
  static std::shared_ptr<AudioClip> Load(const std::string& assetPath);
  // Parses WAV bytes; null with `error` set when they are not a WAV we can play.
  static std::shared_ptr<AudioClip> FromWav(const std::string& name, const std::string& bytes,
                                            std::string& error);
  // A silent clip of `lengthSamples` frames to fill with SetData.
  static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels,
                                           int frequency);
  // Fills `frames` interleaved frames starting at frame `frame` (always inside the clip). Runs on
  // the audio thread, so it must be safe to call from any thread.
  using PcmReader = std::function<void(std::int64_t frame, float* out, int frames)>;
  // A clip of `lengthSamples` frames that `reader` produces while it plays; null without reader.
  static std::shared_ptr<AudioClip> CreateStream(const std::string& name, int lengthSamples,
                                                 int channels, int frequency, PcmReader reader);
  static void ClearCache();

  std::string name;

  int samples() const {
    if (reader_) return streamLength_;
    return channels_ > 0 ? static_cast<int>(data_.size() / channels_) : 0;
  }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Seconds at pitch 1.
  float length() const {
    return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0.0f;
  }
  // Empty for streamed clips.
  const std::vector<float>& data() const { return data_; }
  // Copies interleaved samples starting at frame `offset`; false when they do not fit or the
  // clip is streamed.
  bool SetData(const std::vector<float>& interleaved, int offset = 0);
  bool isStream() const { return static_cast<bool>(reader_); }
  // Interleaved frames [frame, frame + frames) of any clip; frames outside it read as silence.
  void Read(std::int64_t frame, float* out, int frames) const;

 private:
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<float> data_;
  PcmReader reader_;
  int streamLength_ = 0;
};

}  // namespace Engine
