/*
 * Passes the listener's volume and pause on to the mixer's master settings, which hold the only
 * copy, so they apply globally; volume is clamped to 0 to 1.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

ENGINE_REGISTER_TYPE(AudioListener, "AudioListener") {}

float AudioListener::volume() { return AudioMixer::masterVolume.load(); }
void AudioListener::SetVolume(float v) { AudioMixer::masterVolume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return AudioMixer::masterPause.load(); }
void AudioListener::SetPause(bool paused) { AudioMixer::masterPause = paused; }

}  // namespace Engine
