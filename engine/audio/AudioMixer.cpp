/*
 * Mixes the playing voices into interleaved stereo floats when the SDL audio callback asks for
 * them, and moves them along silently through Advance when nothing pulls sound. Callers add,
 * change and remove voices in a list guarded by one mutex. Mix copies the unpaused ones, renders
 * from the copies without the lock, then locks again to write positions back and drop finished
 * voices. Streamed clips are fetched in blocks by MixStream, while clips held in memory are read
 * frame by frame. Playback moves forward through StepVoice in all these paths, so the rule for
 * looping and ending stands in one place.
 */
#include "engine/audio/AudioMixer.h"

#include <SDL.h>
#ifdef ENGINE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
#ifdef ENGINE_HAVE_ALSA
// libasound reports every card it cannot open straight to stderr while SDL
// probes for a device; whether there is one is said once, below.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

void NoDevice(const std::string& why) {
  Debug::Log("audio: no sound device, playing silently" + (why.empty() ? "" : " (" + why + ")"));
}

// SDL counts in bytes: a stereo float frame takes 8, so 8192 bytes are 1024 frames. The rate of -1
// makes Mix use the device's own rate.
void Callback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<AudioMixer*>(user);
  const int frames = len / static_cast<int>(sizeof(float) * 2);
  mixer->Mix(reinterpret_cast<float*>(stream), frames, -1);
}
}  // namespace

AudioMixer::AudioMixer(bool silent) {
  if (silent) return;
#ifdef ENGINE_HAVE_ALSA
  snd_lib_error_set_handler(&QuietAlsa);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    NoDevice(SDL_GetError());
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
    NoDevice(SDL_GetError());
    // Balances the init above, because the destructor quits the subsystem only when a device was
    // opened.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  deviceRate_ = have.freq;
  // SDL opens devices paused, so deviceRate_ is in place before the first callback reads it.
  SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
  if (device_ != 0) {
    // Closing ends the callbacks before the voices and buffers they use are destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// The caller must hold mutex_, and the pointer holds only until voices_ next grows or shrinks.
AudioMixer::Voice* AudioMixer::Find(int id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}
const AudioMixer::Voice* AudioMixer::Find(int id) const {
  return const_cast<AudioMixer*>(this)->Find(id);
}

// Ids count up from 1, which leaves 0 free to mean "no voice". Empty clips are refused here, so
// StepVoice never wraps by a length of zero.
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

// An unknown id removes nothing. A mix already under way still finishes its buffer from its own
// copy of the voice.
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
  // Frames over frames per second: position 22050 in a 44100 Hz clip is 0.5 s.
  return v ? v->position / v->clip->frequency() : 0.0;
}

void AudioMixer::SetTime(int voice, double seconds) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) {
    // A time past the end lands on the clip's length, where a voice that does not loop counts as
    // finished.
    v->position =
        std::clamp(seconds * v->clip->frequency(), 0.0, static_cast<double>(v->clip->samples()));
    ++v->moves;
  }
}

// With length 1000, going 5 frames on from 998 gives 3 when looping and 1000 otherwise; the erase
// passes take 1000 as the end. fmod also copes with a step longer than the whole clip.
void AudioMixer::StepVoice(Voice& v, double frames) {
  const double length = v.clip->samples();
  v.position += frames;
  if (v.position >= length) v.position = v.params.loop ? std::fmod(v.position, length) : length;
}

std::vector<AudioMixer::VoiceInfo> AudioMixer::Voices() const {
  std::lock_guard lock(mutex_);
  std::vector<VoiceInfo> out;
  out.reserve(voices_.size());
  for (const Voice& v : voices_)
    out.push_back(VoiceInfo{v.id, v.clip->name, v.position / v.clip->frequency(), v.params});
  return out;
}

void AudioMixer::Advance(double seconds) {
  if (seconds <= 0 || masterPause) return;
  std::lock_guard lock(mutex_);
  // Half a second at pitch 2 moves a 44100 Hz clip on by 44100 frames. A negative pitch counts as
  // 0, so the voice stands still.
  for (Voice& v : voices_)
    if (!v.params.paused)
      StepVoice(v, seconds * std::max(0.0f, v.params.pitch) * v.clip->frequency());
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.position >= v.clip->samples(); }),
                voices_.end());
}

// Reads the stretch of clip this buffer needs into scratch_, then resamples it into out by linear
// interpolation. It runs without mutex_, on a copy of the voice.
void AudioMixer::MixStream(Voice& v, float* out, int frames, double step, float gain) {
  // A streamed clip renders every frame it passes over: past a few octaves up, skip instead.
  step = std::min(step, 8.0);
  const AudioClip& c = *v.clip;
  const int ch = c.channels();
  const std::int64_t length = c.samples();
  const double start = v.position;
  const auto first = static_cast<std::int64_t>(start);
  // Every frame the interpolation may touch, read once, across the loop point when looping.
  const auto need = static_cast<std::int64_t>(std::ceil(frames * step)) + 2;
  // For 1024 frames at step 1.5, need is 1538: the two extra frames cover the fraction in the
  // start position and the right-hand neighbour of the last sample. The zero fill gives a clip
  // that ends silence to fade into.
  scratch_.assign(static_cast<std::size_t>(need * ch), 0.0f);
  // Each pass reads up to the clip's end or to need. With length 1000, first 990 and need 30, it
  // reads 10 frames at 990, then 20 from 0.
  for (std::int64_t done = 0, f = first; done < need;) {
    if (f >= length) {
      if (!v.params.loop) break;
      f = 0;
    }
    const std::int64_t n = std::min(need - done, length - f);
    c.Read(f, scratch_.data() + done * ch, static_cast<int>(n));
    done += n;
    f += n;
  }
  double played = 0;
  for (int i = 0; i < frames; ++i, played += step) {
    if (!v.params.loop && start + played >= static_cast<double>(length)) break;
    // Position inside scratch_, whose frame 0 is clip frame `first`: start 990.25 with 3 frames
    // played gives 3.25, so f0 is 3 and t is 0.25.
    const double local = start - static_cast<double>(first) + played;
    const auto f0 = static_cast<std::size_t>(local);
    const float t = static_cast<float>(local - static_cast<double>(f0));
    for (int k = 0; k < 2; ++k) {
      // A mono clip feeds its one channel to both sides.
      const std::size_t kc = static_cast<std::size_t>(std::min(k, ch - 1));
      const float s = scratch_[f0 * ch + kc] * (1 - t) + scratch_[(f0 + 1) * ch + kc] * t;
      out[i * 2 + k] += s * gain;
    }
  }
  StepVoice(v, frames * step);
}

void AudioMixer::Mix(float* out, int frames, int rate) {
  if (rate <= 0) rate = deviceRate_;
  // Cleared before the pause check, so a paused mixer hands out silence and not whatever the
  // buffer held.
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  if (masterPause) return;
  // Mixing (streamed music is rendered here) works on copies, so that the main thread never
  // waits for it; the copies' new positions go back unless the voice was moved meanwhile.
  {
    std::lock_guard lock(mutex_);
    // Each copy shares ownership of its clip, so a voice stopped during the mix cannot take the
    // clip away from under it.
    mixing_.clear();
    for (const Voice& v : voices_)
      if (!v.params.paused) mixing_.push_back(v);
  }
  const float master = std::clamp(masterVolume.load(), 0.0f, 1.0f);
  for (Voice& v : mixing_) {
    const AudioClip& c = *v.clip;
    const int ch = c.channels();
    const std::vector<float>& d = c.data();
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device steps by 0.5.
    const double step = std::max(0.0f, v.params.pitch) * c.frequency() / rate;
    // A muted voice is still mixed, at gain 0, so it keeps its time and ends when it would have.
    const float gain = v.params.mute ? 0.0f : std::clamp(v.params.volume, 0.0f, 1.0f) * master;
    if (c.isStream()) {
      MixStream(v, out, frames, step, gain);
      continue;
    }
    const auto length = static_cast<double>(c.samples());
    for (int i = 0; i < frames && v.position < length; ++i) {
      const auto f0 = static_cast<std::size_t>(v.position);
      // After the last frame, a loop blends into frame 0 and a single play holds the last frame,
      // so the index stays inside the data.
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
  {
    std::lock_guard lock(mutex_);
    // The list may have changed while unlocked, so voices are matched by id: a stopped one is not
    // found, and one moved by SetTime has a different count and keeps its new position.
    for (const Voice& mixed : mixing_)
      if (Voice* v = Find(mixed.id); v && v->moves == mixed.moves) v->position = mixed.position;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.position >= v.clip->samples(); }),
                  voices_.end());
  }
  // Limited only once every voice is added: 0.8 and 0.7 sum to 1.5 and come out as 1.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace Engine
