// Sound data: samples (floats in [-1, 1], channels interleaved) at a sample
// rate, read from a WAV asset (8, 16, 24 or 32-bit PCM, or 32-bit float) or
// filled in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
 public:
  // Shared per asset path; null with one error per path when it cannot be read.
  static std::shared_ptr<AudioClip> Load(const std::string& assetPath);
  // Parses WAV bytes; null with `error` set when they are not a WAV we can play.
  static std::shared_ptr<AudioClip> FromWav(const std::string& name, const std::string& bytes,
                                            std::string& error);
  // A silent clip of `lengthSamples` frames to fill with SetData.
  static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels,
                                           int frequency);
  static void ClearCache();

  std::string name;

  int samples() const { return channels_ > 0 ? static_cast<int>(data_.size() / channels_) : 0; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Seconds at pitch 1.
  float length() const {
    return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0.0f;
  }
  const std::vector<float>& data() const { return data_; }
  // Copies interleaved samples starting at frame `offset`; false when they do not fit.
  bool SetData(const std::vector<float>& interleaved, int offset = 0);

 private:
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<float> data_;
};

}  // namespace Engine
