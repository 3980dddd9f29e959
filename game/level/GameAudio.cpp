#include "game/level/GameAudio.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalEvent/Settings.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsMenuPanel.h"
#include "Z_External/KorvaneFramework/ui/ToggleCheckbox.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Find.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;

namespace {
struct Effect {
  const char* clip;
  float gain;      // against the music at musicVolume 0.5, whose loops average about -18 dBFS
  float jitter;    // random pitch change, so that repeats do not sound the same
  float interval;  // the shortest time between two plays, in seconds
};
// Indexed by GameAudio::ESound. The star's cry, the pop and the jingles stand out over the
// music; the crowd's pushes, the flashes and the clicks stay below it.
constexpr std::array<Effect, GameAudio::eSoundCount> kEffects{{
    {"sounds/click.wav", 0.45f, 0.0f, 0.05f},
    {"sounds/push.wav", 0.38f, 0.12f, 0.3f},
    {"sounds/pop.wav", 0.85f, 0.06f, 0.1f},
    {"sounds/whoosh.wav", 0.55f, 0.15f, 0.08f},
    {"sounds/hurt.wav", 0.8f, 0.04f, 0.2f},
    {"sounds/win.wav", 0.7f, 0.0f, 0.5f},
    {"sounds/lose.wav", 0.7f, 0.0f, 0.5f},
    {"sounds/flash.wav", 0.3f, 0.1f, 0.22f},
    {"sounds/engine.wav", 0.45f, 0.0f, 0.5f},
    {"sounds/car.wav", 0.55f, 0.0f, 0.5f},
}};
constexpr const char* kStrainClip = "sounds/strain.wav";
// A jingle holds the menu loop back until it has played.
constexpr float kWinJingle = 1.6f;
constexpr float kLoseJingle = 1.8f;
// Pressing that pauses this long starts afresh, with a grunt at once.
constexpr float kPressGap = 0.5f;
// The strained tone stops this long after the last frame that strained.
constexpr float kStrainRelease = 0.15f;

float Now() { return Engine::Time::unscaledTime; }
}  // namespace

ENGINE_REGISTER_TYPE(GameAudio, "GameAudio") {
  t.Field("menuMusic", &GameAudio::menuMusic)
      .Field("levelMusic", &GameAudio::levelMusic)
      .Field("musicVolume", &GameAudio::musicVolume)
      .Field("effectsVolume", &GameAudio::effectsVolume)
      .Field("musicFadeTime", &GameAudio::musicFadeTime);
}

template <class F>
void GameAudio::ForEachHandler(F&& f) {
  f(Events::Game::LevelLoaded, &GameAudio::Event_LevelLoaded);
  f(Events::Game::StartLevel, &GameAudio::Event_StartLevel);
  f(Events::Game::LevelWin, &GameAudio::Event_LevelWin);
  f(Events::Game::LevelLose, &GameAudio::Event_LevelLose);
  f(Events::Settings::SwitchOnMusic, &GameAudio::SwitchOnMusic);
  f(Events::Settings::SwitchOffMusic, &GameAudio::SwitchOffMusic);
  f(Events::Settings::SwitchOnSounds, &GameAudio::SwitchOnSounds);
  f(Events::Settings::SwitchOffSounds, &GameAudio::SwitchOffSounds);
  f(Events::Settings::SwitchOnHaptics, &GameAudio::SwitchedHaptics);
  f(Events::Settings::SwitchOffHaptics, &GameAudio::SwitchedHaptics);
}

void GameAudio::SingletonAwake() {
  musicEnabled_ = std::make_unique<Korvane::Data::PrefsBool>("MusicEnabled", true);
  soundsEnabled_ = std::make_unique<Korvane::Data::PrefsBool>("SoundsEnabled", true);
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    clips_[i] = Engine::AudioClip::Load(kEffects[i].clip);
    lastPlayed_[i] = -1e9f;
  }
  strainClip_ = Engine::AudioClip::Load(kStrainClip);
  // A music file that cannot be read is reported once by the loader; the game plays on without.
  if (!menuMusic.empty()) menu_.clip = Engine::AudioClip::Load(menuMusic);
  if (!levelMusic.empty()) level_.clip = Engine::AudioClip::Load(levelMusic);

  ForEachHandler([this](const Events::GlobalEventStruct& e, void (GameAudio::*f)()) {
    GlobalGameEvents::RegisterEvent(e, GlobalEventCallback::Bind(this, f));
  });
  registered_ = true;
  Engine::Button::SetPressHook([](Engine::Button&) { Play(eClick); });
}

void GameAudio::OnDestroy() {
  if (!registered_) return;
  ForEachHandler([this](const Events::GlobalEventStruct& e, void (GameAudio::*f)()) {
    GlobalGameEvents::UnregisterEvent(e, GlobalEventCallback::Bind(this, f));
  });
  registered_ = false;
  Engine::Button::SetPressHook(nullptr);
  if (Engine::AudioMixer* m = Engine::AudioSystem::mixer()) {
    m->Stop(menu_.voice);
    m->Stop(level_.voice);
    m->Stop(strainVoice_);
  }
  menu_.voice = level_.voice = strainVoice_ = 0;
}

float GameAudio::Jitter(float amount) {
  // Its own generator: drawing from the game's would change every seeded run.
  jitter_ = jitter_ * 1664525U + 1013904223U;
  const float u = static_cast<float>(jitter_ >> 8) / 16777216.0f;  // 0 .. 1
  return 1 + amount * (2 * u - 1);
}

void GameAudio::PlayEffect(ESound sound, float gainScale, float pitch) {
  const auto i = static_cast<std::size_t>(sound);
  Engine::AudioMixer* m = Engine::AudioSystem::mixer();
  if (!m || !SoundsOn() || !clips_[i]) return;
  if (Now() - lastPlayed_[i] < kEffects[i].interval) return;
  lastPlayed_[i] = Now();
  const float gain = std::clamp(kEffects[i].gain * gainScale * effectsVolume, 0.0f, 1.0f);
  m->Play(clips_[i], Engine::AudioMixer::VoiceParams{gain, pitch, false, false, false});
}

void GameAudio::Play(ESound sound) {
  if (sound < 0 || sound >= eSoundCount || !IsValid()) return;
  GameAudio* self = Instance();
  self->PlayEffect(sound, 1, self->Jitter(kEffects[static_cast<std::size_t>(sound)].jitter));
}

void GameAudio::Pressing(int fans) {
  if (fans <= 0 || !IsValid()) return;
  GameAudio* self = Instance();
  // A grunt when the fans first lean on the arms, then now and then while they keep pressing,
  // a little more often and louder the more they are: a grunt on every push would drone.
  const float now = Now();
  const bool fresh = now - self->lastPressing_ > kPressGap;
  self->lastPressing_ = now;
  const auto crowd = static_cast<float>(std::min(fans, 4));
  if (!fresh && now - self->lastPlayed_[ePush] < self->nextPush_) return;
  self->nextPush_ = (1.3f - 0.12f * crowd) * self->Jitter(0.25f);
  self->PlayEffect(ePush, 0.8f + 0.05f * crowd, self->Jitter(kEffects[ePush].jitter));
}

void GameAudio::Straining(float swelling) {
  if (!IsValid()) return;
  GameAudio* self = Instance();
  Engine::AudioMixer* m = Engine::AudioSystem::mixer();
  if (!m || !self->SoundsOn() || !self->strainClip_) return;
  const float s = Engine::Mathf::Clamp01(swelling);
  const Engine::AudioMixer::VoiceParams params{
      std::clamp((0.08f + 0.22f * s) * self->effectsVolume, 0.0f, 1.0f), 0.8f + 0.7f * s, true,
      false, false};
  if (self->strainVoice_ == 0 || !m->IsActive(self->strainVoice_))
    self->strainVoice_ = m->Play(self->strainClip_, params);
  else
    m->SetParams(self->strainVoice_, params);
  self->lastStrain_ = Now();
}

void GameAudio::StopStrain() {
  if (Engine::AudioMixer* m = Engine::AudioSystem::mixer(); m && strainVoice_)
    m->Stop(strainVoice_);
  strainVoice_ = 0;
}

void GameAudio::UpdateTrack(Track& t, bool wanted, float dt) {
  Engine::AudioMixer* m = Engine::AudioSystem::mixer();
  if (!m || !t.clip) return;
  const float target = wanted && MusicOn() && Now() >= musicHoldUntil_ ? musicVolume : 0.0f;
  if (target > 0 && (t.voice == 0 || !m->IsActive(t.voice))) {
    t.voice = m->Play(t.clip, Engine::AudioMixer::VoiceParams{0, 1, true, false, false});
    t.gain = 0;
  }
  if (t.voice == 0) return;
  const float speed = (fadeInFast_ ? 4.0f : 1.0f) / std::max(0.01f, musicFadeTime);
  t.gain = Engine::Mathf::MoveTowards(t.gain, target, std::max(musicVolume, 0.01f) * speed * dt);
  // A silent loop waits where it is, so that it goes on from there when it is wanted again.
  m->SetParams(t.voice, Engine::AudioMixer::VoiceParams{t.gain, 1, true, t.gain <= 0, false});
}

void GameAudio::Update() {
  const float dt = Engine::Time::unscaledDeltaTime;
  UpdateTrack(menu_, wanted_ == eMenuMusic, dt);
  UpdateTrack(level_, wanted_ == eLevelMusic, dt);
  if (menu_.gain >= musicVolume || level_.gain >= musicVolume) fadeInFast_ = false;
  if (strainVoice_ && Now() - lastStrain_ > kStrainRelease) StopStrain();
  if (syncToggles_) {
    syncToggles_ = false;
    SyncToggles();
  }
}

void GameAudio::OnApplicationPause(bool paused) { Engine::AudioListener::SetPause(paused); }

void GameAudio::SyncToggles() {
  // The settings menu comes with every level and starts with its switches on; show the
  // stored state without raising the switch events.
  auto show = [](Korvane::UI::Toggle::IToggle* t, bool on) {
    if (!t) return;
    t->isOn = on;
    auto* box = dynamic_cast<Korvane::UI::Toggle::ToggleCheckbox*>(t);
    if (!box) {
      t->SetState(on);
      return;
    }
    Engine::Toggle* ui = box->toggle ? box->toggle.Get() : box->GetComponent<Engine::Toggle>();
    if (ui) ui->SetIsOnWithoutNotify(on);
  };
  for (auto* panel :
       Engine::FindObjectsOfType<Korvane::UI::DefaultLevelMenu::DefaultSettingsMenuPanel>(true)) {
    show(panel->musicToggle.Get(), MusicOn());
    show(panel->soundsToggle.Get(), SoundsOn());
  }
}

void GameAudio::Event_LevelLoaded() {
  wanted_ = eMenuMusic;
  StopStrain();
  syncToggles_ = true;
}

void GameAudio::Event_StartLevel() {
  wanted_ = eLevelMusic;
  musicHoldUntil_ = 0;
}

void GameAudio::Event_LevelWin() {
  StopStrain();
  Play(eWin);
  wanted_ = eMenuMusic;
  musicHoldUntil_ = Now() + kWinJingle;
}

void GameAudio::Event_LevelLose() {
  StopStrain();
  Play(eLose);
  wanted_ = eMenuMusic;
  musicHoldUntil_ = Now() + kLoseJingle;
}

void GameAudio::SwitchOnMusic() {
  if (!musicEnabled_) return;
  if (!musicEnabled_->value) {
    musicEnabled_->value = true;
    musicEnabled_->Save();
    fadeInFast_ = true;
  }
  Play(eClick);
  syncToggles_ = true;
}

void GameAudio::SwitchOffMusic() {
  if (!musicEnabled_) return;
  if (musicEnabled_->value) {
    musicEnabled_->value = false;
    musicEnabled_->Save();
  }
  // At once, not faded.
  if (Engine::AudioMixer* m = Engine::AudioSystem::mixer())
    for (Track* t : {&menu_, &level_}) {
      t->gain = 0;
      if (t->voice)
        m->SetParams(t->voice, Engine::AudioMixer::VoiceParams{0, 1, true, true, false});
    }
  Play(eClick);
  syncToggles_ = true;
}

void GameAudio::SwitchOnSounds() {
  if (!soundsEnabled_) return;
  if (!soundsEnabled_->value) {
    soundsEnabled_->value = true;
    soundsEnabled_->Save();
  }
  Play(eClick);
  syncToggles_ = true;
}

void GameAudio::SwitchOffSounds() {
  if (!soundsEnabled_) return;
  if (soundsEnabled_->value) {
    soundsEnabled_->value = false;
    soundsEnabled_->Save();
  }
  StopStrain();
  syncToggles_ = true;
}

void GameAudio::SwitchedHaptics() { Play(eClick); }
