/*
 * Drives mixer voices from a component's settings. A source holds voice ids rather than pointers
 * and asks AudioSystem for the mixer on each use, so its methods also work when there is none.
 * Play and PlayOneShot start voices; later changes to the public fields reach them through
 * SyncVoices, which also forgets voices that have ended. Enabling a source enters it in a shared
 * list and disabling it removes it and stops its sounds.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

namespace {
// Built on first use, so it does not depend on the order in which static objects are set up.
std::vector<AudioSource*>& Live() {
  static std::vector<AudioSource*> list;
  return list;
}
}  // namespace

ENGINE_REGISTER_TYPE(AudioSource, "AudioSource") {
  t.Property<std::string>(
       "clip", [](const AudioSource& s) { return s.clip ? s.clip->name : std::string(); },
       [](AudioSource& s, const std::string& path) {
         s.clip = path.empty() ? nullptr : AudioClip::Load(path);
       })
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend);
}

const std::vector<AudioSource*>& AudioSource::allSources() { return Live(); }

void AudioSource::Play() {
  AudioMixer* m = AudioSystem::mixer();
  if (!m) return;
  // The old voice goes first, so playing again restarts the clip instead of layering it. With a
  // null clip, voice_ then becomes 0.
  if (voice_) m->Stop(voice_);
  paused_ = false;
  voice_ = m->Play(clip, AudioMixer::VoiceParams{volume, pitch, loop, false, mute});
}

void AudioSource::Stop() {
  AudioMixer* m = AudioSystem::mixer();
  if (m && voice_) m->Stop(voice_);
  voice_ = 0;
  paused_ = false;
}

// SyncVoices passes paused_ to the one-shots too, so they pause along with the main clip.
void AudioSource::Pause() {
  paused_ = true;
  SyncVoices();
}

void AudioSource::UnPause() {
  paused_ = false;
  SyncVoices();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  AudioMixer* m = AudioSystem::mixer();
  if (!m || !oneShot) return;
  const int v =
      m->Play(oneShot, AudioMixer::VoiceParams{volume * volumeScale, pitch, false, false, mute});
  // The scale is kept so that later volume changes still apply: at scale 0.5, volume 0.5 plays at
  // 0.25, and raising it to 1 gives 0.5.
  if (v) oneShots_.push_back(OneShot{v, volumeScale});
}

bool AudioSource::isPlaying() const {
  AudioMixer* m = AudioSystem::mixer();
  if (!m) return false;
  if (voice_ && !paused_ && m->IsActive(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const OneShot& s) { return m->IsActive(s.voice); });
}

float AudioSource::time() const {
  AudioMixer* m = AudioSystem::mixer();
  return m && voice_ ? static_cast<float>(m->Time(voice_)) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  if (AudioMixer* m = AudioSystem::mixer(); m && voice_) m->SetTime(voice_, seconds);
}

void AudioSource::SyncVoices() {
  AudioMixer* m = AudioSystem::mixer();
  if (!m) return;
  if (voice_) {
    if (m->IsActive(voice_))
      m->SetParams(voice_, AudioMixer::VoiceParams{volume, pitch, loop, paused_, mute});
    else
      voice_ = 0;
  }
  // Ended one-shots are dropped before the settings go out, so the list does not grow with every
  // sound played.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](const OneShot& s) { return !m->IsActive(s.voice); }),
                  oneShots_.end());
  for (const OneShot& s : oneShots_)
    m->SetParams(s.voice, AudioMixer::VoiceParams{volume * s.scale, pitch, false, paused_, mute});
}

void AudioSource::OnEnable() {
  // The search keeps a source from being listed twice if it is enabled again without a disable
  // between.
  if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end());
  Stop();
  if (AudioMixer* m = AudioSystem::mixer())
    for (const OneShot& s : oneShots_) m->Stop(s.voice);
  oneShots_.clear();
}

// Takes the pointer out of the shared list before the object goes. Running after an earlier
// OnDisable does no harm, as nothing is left to remove or stop.
void AudioSource::OnDestroy() { OnDisable(); }

}  // namespace Engine
