// Plays an audio clip on a scene object: volume, pitch, loop, mute, play on
// enable, one-shot sounds over the main one. `isPlaying` turns false once the
// clip has played for its length divided by the pitch, with or without a device.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class AudioClip;

class AudioSource : public Component {
 public:
  // In scene files "clip" is a WAV asset path, such as "sounds/click.wav".
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;  // below 0 counts as 0
  bool loop = false;
  bool playOnAwake = true;  // plays whenever the source becomes enabled
  bool mute = false;
  float spatialBlend = 0;  // kept for scene files; all sounds play in 2D

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once over whatever plays, at volume × `volumeScale`.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  // The main clip or a one-shot is playing (not paused).
  bool isPlaying() const;
  // Position of the main clip in seconds.
  float time() const;
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Pushes volume, pitch, loop and mute to the sounds playing; the audio system calls it every
  // frame.
  void SyncVoices();
  static const std::vector<AudioSource*>& allSources();

 private:
  int voice_ = 0;
  bool paused_ = false;
  struct OneShot {
    int voice;
    float scale;
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace Engine
