#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
void Callback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<AudioMixer*>(user);
  const int frames = len / static_cast<int>(sizeof(float) * 2);
  mixer->Mix(reinterpret_cast<float*>(stream), frames, -1);
}
}  // namespace

AudioMixer::AudioMixer(bool silent) {
  if (silent) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(std::string("Audio: no audio subsystem (") + SDL_GetError() +
                      "); sounds stay silent");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Debug::LogWarning(std::string("Audio: no audio device (") + SDL_GetError() +
                      "); sounds stay silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  deviceRate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

AudioMixer::Voice* AudioMixer::Find(int id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}
const AudioMixer::Voice* AudioMixer::Find(int id) const {
  return const_cast<AudioMixer*>(this)->Find(id);
}

int AudioMixer::Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params) {
  if (!clip || clip->samples() == 0) return 0;
  std::lock_guard lock(mutex_);
  Voice v;
  v.id = nextId_++;
  v.clip = std::move(clip);
  v.params = params;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioMixer::Stop(int voice) {
  std::lock_guard lock(mutex_);
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; }),
      voices_.end());
}

void AudioMixer::SetParams(int voice, const VoiceParams& params) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->params = params;
}

bool AudioMixer::IsActive(int voice) const {
  std::lock_guard lock(mutex_);
  return Find(voice) != nullptr;
}

double AudioMixer::Time(int voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v ? v->position / v->clip->frequency() : 0.0;
}

void AudioMixer::SetTime(int voice, double seconds) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice))
    v->position =
        std::clamp(seconds * v->clip->frequency(), 0.0, static_cast<double>(v->clip->samples()));
}

void AudioMixer::StepVoice(Voice& v, double frames) {
  const double length = v.clip->samples();
  v.position += frames;
  if (v.position >= length) v.position = v.params.loop ? std::fmod(v.position, length) : length;
}

void AudioMixer::Advance(double seconds) {
  if (seconds <= 0 || masterPause) return;
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (!v.params.paused)
      StepVoice(v, seconds * std::max(0.0f, v.params.pitch) * v.clip->frequency());
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.position >= v.clip->samples(); }),
                voices_.end());
}

void AudioMixer::Mix(float* out, int frames, int rate) {
  if (rate <= 0) rate = deviceRate_;
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  if (masterPause) return;
  std::lock_guard lock(mutex_);
  const float master = std::clamp(masterVolume.load(), 0.0f, 1.0f);
  for (Voice& v : voices_) {
    if (v.params.paused) continue;
    const AudioClip& c = *v.clip;
    const int ch = c.channels();
    const std::vector<float>& d = c.data();
    const double step = std::max(0.0f, v.params.pitch) * c.frequency() / rate;
    const float gain = v.params.mute ? 0.0f : std::clamp(v.params.volume, 0.0f, 1.0f) * master;
    const auto length = static_cast<double>(c.samples());
    for (int i = 0; i < frames && v.position < length; ++i) {
      const auto f0 = static_cast<std::size_t>(v.position);
      const std::size_t f1 =
          f0 + 1 < static_cast<std::size_t>(c.samples()) ? f0 + 1 : (v.params.loop ? 0 : f0);
      const float t = static_cast<float>(v.position - static_cast<double>(f0));
      const auto sample = [&](std::size_t frame, int channel) {
        return d[frame * ch + static_cast<std::size_t>(std::min(channel, ch - 1))];
      };
      for (int k = 0; k < 2; ++k) {
        const float s = sample(f0, k) * (1 - t) + sample(f1, k) * t;
        out[i * 2 + k] += s * gain;
      }
      StepVoice(v, step);
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.position >= v.clip->samples(); }),
                voices_.end());
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace Engine
