/*
 * Registers the audio system with the engine, publishes the current instance so sources can reach
 * its mixer, and updates the voices after each frame's Update.
 */
#include "engine/audio/AudioSystem.h"

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace Engine {

namespace {
AudioSystem* gCurrent = nullptr;
const SystemRegistrar registrar{AudioSystem::kOrder,
                                [] { return std::make_unique<AudioSystem>(); }};
}  // namespace

AudioSystem::AudioSystem() : mixer_(std::make_unique<AudioMixer>(Platform::Current())) {
  AudioMixer::masterVolume = 1;
  AudioMixer::masterPause = false;
  gCurrent = this;
}

AudioSystem::~AudioSystem() {
  if (gCurrent == this) gCurrent = nullptr;
  // The mixer goes before the clip cache is cleared, so its voices have released their clips by
  // then.
  mixer_.reset();
  AudioClip::ClearCache();
}

AudioMixer* AudioSystem::mixer() { return gCurrent ? gCurrent->mixer_.get() : nullptr; }

void AudioSystem::AfterUpdate(float) {
  for (AudioSource* s : std::vector<AudioSource*>(AudioSource::allSources()))
    if (s->IsAlive()) s->SyncVoices();
  // Runs after the sync, so this frame's pitch and pause settings already count.
  if (!mixer_->hasDevice()) mixer_->Advance(Time::unscaledDeltaTime);
}

}  // namespace Engine
