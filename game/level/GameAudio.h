// The game's music and sound effects. The music follows the game's flow (a
// menu loop around the levels, a level loop while one is played, a jingle
// on a win or a loss); the effects come from small hooks in the game's
// components, which call the static functions below. The settings menu's
// Music and Sounds switches reach it through the bus, take effect at once
// and are kept ("MusicEnabled", "SoundsEnabled").
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Z_External/KorvaneFramework/core/SingletonBehavior.h"
#include "Z_External/KorvaneFramework/data/PrefsBool.h"

namespace Engine {
class AudioClip;
}

class GameAudio : public Korvane::Utils::SingletonBehavior<GameAudio> {
 public:
  enum ESound {
    eClick,      // a button pressed, a switch switched
    ePush,       // the bodyguard pushing fans back with his arms
    ePop,        // biceps bursting
    eFall,       // a fan thrown by a fall zone
    eStarHurt,   // the star losing a life point
    eWin,        // the level won
    eLose,       // the level lost
    eFlash,      // a photographer's flash
    eCarEngine,  // the car driving in
    eCarArrive,  // the car pulling up
    eSoundCount
  };
  enum EMusic { eNoMusic, eMenuMusic, eLevelMusic };

  std::string menuMusic = "music/menu.json";
  std::string levelMusic = "music/level.json";
  float musicVolume = 0.5f;
  float effectsVolume = 1;
  float musicFadeTime = 0.8f;  // seconds of real time

  // The hooks; each does nothing without a live GameAudio or with the Sounds switch off.
  static void Play(ESound sound);
  // Every frame in which `fans` fans press on the arms: a grunt when they start, then now and
  // then while they keep pressing.
  static void Pressing(int fans);
  // Every frame in which the biceps swell, with the swelling (0..1): a rising strained tone.
  static void Straining(float swelling);

  bool MusicOn() const { return musicEnabled_ && musicEnabled_->value; }
  bool SoundsOn() const { return soundsEnabled_ && soundsEnabled_->value; }
  // The loop that the game's flow asks for now (it plays when the Music switch is on).
  EMusic WantedMusic() const { return wanted_; }

  void Update() override;
  void OnDestroy() override;
  // The game in the background (minimised, unfocused) holds every sound where it is.
  void OnApplicationPause(bool paused) override;

 protected:
  void SingletonAwake() override;

 private:
  struct Track {
    std::shared_ptr<Engine::AudioClip> clip;
    int voice = 0;
    float gain = 0;
  };

  void PlayEffect(ESound sound, float gainScale, float pitch);
  void UpdateTrack(Track& t, bool wanted, float dt);
  void StopStrain();
  void SyncToggles();
  float Jitter(float amount);

  void Event_LevelLoaded();
  void Event_StartLevel();
  void Event_LevelWin();
  void Event_LevelLose();
  void SwitchOnMusic();
  void SwitchOffMusic();
  void SwitchOnSounds();
  void SwitchOffSounds();
  void SwitchedHaptics();
  // Calls `f(event, handler)` for every bus event this component listens to.
  template <class F>
  static void ForEachHandler(F&& f);

  std::unique_ptr<Korvane::Data::PrefsBool> musicEnabled_;
  std::unique_ptr<Korvane::Data::PrefsBool> soundsEnabled_;
  std::array<std::shared_ptr<Engine::AudioClip>, eSoundCount> clips_{};
  std::array<float, eSoundCount> lastPlayed_{};
  Track menu_, level_;
  EMusic wanted_ = eMenuMusic;
  float musicHoldUntil_ = 0;  // a jingle plays until then, over no music
  bool fadeInFast_ = false;
  float lastPressing_ = -1e9f;
  float nextPush_ = 0;
  int strainVoice_ = 0;
  float lastStrain_ = -1;
  std::shared_ptr<Engine::AudioClip> strainClip_;
  std::uint32_t jitter_ = 12345;
  bool syncToggles_ = true;
  bool registered_ = false;
};
