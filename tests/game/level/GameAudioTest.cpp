// The game's music and effects, heard through the mixer's voices (which play
// silently headless): the loops follow the menus and the levels and the Music
// switch, kept across a restart; each effect starts on its game event, and
// none with the Sounds switch off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalEvent/Settings.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsMenuPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/bodyguard/BodyguardBicep.h"
#include "game/crowd/CrowdBehaviourDefault.h"
#include "game/level/GameAudio.h"
#include "game/level/Level.h"
#include "game/photo/FallCollider.h"
#include "game/photo/PhotographController.h"
#include "tests/game/level/StarRig.h"
#include "tests/support/TempDataDir.h"

namespace fs = std::filesystem;
namespace Events = Korvane::Game::GlobalEvent;
using Korvane::Game::GlobalGameEvents;
using Voice = Engine::AudioMixer::VoiceInfo;

namespace {

// Sound is checked by listing the mixer's voices: a test raises a game event or runs frames, then
// looks for voices by clip name and reads their volume, pitch, pause flag and position. An
// effect's voice is counted soon after its cause, while it is still listed. The menu and level
// loops fade over time, so those checks wait a second or so first, except where a change has to be
// immediate. The switches are stored in a data folder that belongs to the test, which lets a
// second runtime on the same folder stand for a restart.
std::vector<Voice> VoicesOf(const std::string& clip) {
  std::vector<Voice> out;
  if (Engine::AudioMixer* m = Engine::AudioSystem::mixer())
    for (const Voice& v : m->Voices())
      if (v.clip == clip) out.push_back(v);
  return out;
}
// The loop is heard: playing, not paused, above silence.
bool Audible(const std::string& clip) {
  const auto v = VoicesOf(clip);
  return std::any_of(v.begin(), v.end(),
                     [](const Voice& x) { return !x.params.paused && x.params.volume > 0.05f; });
}
// Also true when the clip has no voice. A loop in the middle of a fade, above 0 but not above
// 0.05, is neither silent nor audible, so tests let fades finish before asking.
bool Silent(const std::string& clip) {
  const auto v = VoicesOf(clip);
  return std::all_of(v.begin(), v.end(),
                     [](const Voice& x) { return x.params.paused || x.params.volume <= 0; });
}

constexpr const char* kMenu = "music/menu.json";
constexpr const char* kLevel = "music/level.json";

// Each test gets its own temporary data folder, so switches stored by one are not seen by another.
class GameSound : public TestSupport::WithTempDataDir<> {
 protected:
  // The start menu's first-time state is static and outlives a runtime; without the reset a menu
  // would open according to what an earlier test did.
  void SetUp() override { Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel::ResetFirstTime(); }
  Engine::RuntimeOptions Options() const {
    Engine::RuntimeOptions o;
    o.dataDir = dir.string();
    o.openPreferences = true;
    // No scenes come from the shipped list; the test that needs scenes sets its own.
    o.loadBuildList = false;
    return o;
  }
  static GameAudio* AddAudio() {
    return Engine::SceneObject::Create("GameAudio")->AddComponent<GameAudio>();
  }
  fs::path dir = tempData.data();
};

TEST_F(GameSound, EachEffectStartsOnItsGameEvent) {
  Engine::Runtime rt(Options());
  AddAudio();
  rt.Frame();

  // The car drives in and pulls up (in its first frame here).
  GameTest::StarRig rig = GameTest::MakeStarRig();
  rt.Frame();
  EXPECT_EQ(VoicesOf("sounds/engine.wav").size(), 1u);
  EXPECT_EQ(VoicesOf("sounds/car.wav").size(), 1u);

  // Fans around the star cost her a life point.
  rig.star->lifePointDuration = 0.2f;
  // The wait returns the seconds it took, or a negative number if the limit passes first, hence
  // the check against 0.
  ASSERT_GE(GameTest::SecondsUntil(
                rt, [&] { return rig.star->introFinished; }, 3),
            0);
  GameTest::MakeFan(rig.Position());
  // Noted before the wait, so that losing any point ends it, whatever number she starts with.
  const int life = rig.star->lifePoint;
  ASSERT_GE(GameTest::SecondsUntil(
                rt, [&] { return rig.star->lifePoint < life; }, 2),
            0);
  EXPECT_EQ(VoicesOf("sounds/hurt.wav").size(), 1u);

  // Photographers flash once she has reached the finish.
  auto* photographer =
      Engine::SceneObject::Create("Photographer")->AddComponent<PhotographController>();
  photographer->flashLight = Engine::SceneObject::Create("Flash")->AddComponent<Engine::Light>();
  photographer->flashFrequency = 2;  // a flash every frame
  photographer->starController = rig.star;
  rig.star->reachedPoint = true;
  rt.Frames(3);
  // Together with the upper limit below this means exactly one voice, although three frames have
  // passed with a flash in each.
  EXPECT_GE(VoicesOf("sounds/flash.wav").size(), 1u);
  EXPECT_LE(VoicesOf("sounds/flash.wav").size(), 1u) << "flashes every frame are rate-limited";

  // A fan pushed into a fall zone.
  auto* zoneObject = Engine::SceneObject::Create("FallZone");
  zoneObject->transform()->SetPosition({40, 0, 0});
  auto* box = zoneObject->AddComponent<Engine::BoxCollider>();
  // The zone reaches from z -2 to 2. The fan is created at z 10, clear of it, and is moved to its
  // centre later.
  box->size = {4, 4, 4};
  box->isTrigger = true;
  zoneObject->AddComponent<FallCollider>();
  auto* fan = Engine::SceneObject::Create("Thrown");
  fan->transform()->SetPosition({40, 0, 10});
  fan->AddComponent<Engine::Rigidbody>()->isKinematic = true;
  fan->AddComponent<Engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  fan->AddComponent<CrowdBehaviourDefault>();
  fan->AddComponent<CrowdCharacterController>();
  // Frames with the fan still outside come first, so that the move afterwards is an entry into the
  // trigger.
  rt.Frames(2);
  fan->transform()->SetPosition({40, 0, 0});
  rt.Frames(3);
  EXPECT_EQ(VoicesOf("sounds/whoosh.wav").size(), 1u);

  // Biceps bursting: both arms burst in the same frame, one pop is heard.
  auto* left = Engine::SceneObject::Create("L")->AddComponent<BodyguardBicep>();
  auto* right = Engine::SceneObject::Create("R")->AddComponent<BodyguardBicep>();
  // No frame runs between the two calls, so the second falls in the same instant as the first and
  // adds no voice.
  left->ActivateParticles();
  right->ActivateParticles();
  EXPECT_EQ(VoicesOf("sounds/pop.wav").size(), 1u);

  // Any button press clicks; the jingles come with the outcomes.
  Engine::SceneObject::Create("Button")->AddComponent<Engine::Button>()->Press();
  EXPECT_EQ(VoicesOf("sounds/click.wav").size(), 1u);
  GlobalGameEvents::DispatchEvent(Events::Game::LevelWin, nullptr);
  EXPECT_EQ(VoicesOf("sounds/win.wav").size(), 1u);
  GlobalGameEvents::DispatchEvent(Events::Game::LevelLose, nullptr);
  EXPECT_EQ(VoicesOf("sounds/lose.wav").size(), 1u);
}

TEST_F(GameSound, PushesAreRateLimitedAndTheStrainRisesThenStops) {
  Engine::Runtime rt(Options());
  AddAudio();
  rt.Frame();
  // Voice ids are collected, not voices counted: one grunt lasts for many frames and would
  // otherwise be counted in each.
  std::set<int> grunts;
  for (int i = 0; i < 80; ++i) {  // 1.33 s of three fans pressing
    GameAudio::Pressing(3);
    for (const Voice& v : VoicesOf("sounds/push.wav")) grunts.insert(v.id);
    rt.Frame();
  }
  // A grunt at once, then one about every 0.94 s (±25 %) with three fans.
  EXPECT_EQ(grunts.size(), 2u);
  GameTest::RunSeconds(rt, 0.6f);  // a pause in the pressing
  GameAudio::Pressing(1);
  for (const Voice& v : VoicesOf("sounds/push.wav")) grunts.insert(v.id);
  EXPECT_EQ(grunts.size(), 3u) << "pressing again grunts at once";

  GameAudio::Straining(0.1f);
  ASSERT_EQ(VoicesOf("sounds/strain.wav").size(), 1u);
  // Held by value: the next call retunes the same voice, and the earlier pitch and volume are
  // needed for the comparison.
  const Voice low = VoicesOf("sounds/strain.wav")[0];
  EXPECT_TRUE(low.params.loop);
  rt.Frame();
  GameAudio::Straining(0.9f);
  ASSERT_EQ(VoicesOf("sounds/strain.wav").size(), 1u) << "one tone, retuned";
  const Voice high = VoicesOf("sounds/strain.wav")[0];
  EXPECT_GT(high.params.pitch, low.params.pitch);
  EXPECT_GT(high.params.volume, low.params.volume);
  // Nothing reports strain during this time. The tone lasts only as long as the calls keep coming;
  // there is no separate call to stop it.
  GameTest::RunSeconds(rt, 0.3f);
  EXPECT_TRUE(VoicesOf("sounds/strain.wav").empty()) << "the tone stops with the strain";
}

TEST_F(GameSound, TheSoundsSwitchSilencesEveryEffectAndIsKept) {
  {
    // The block ends this runtime before the next one opens the same folder, so the second can
    // know the switch only from what was stored.
    Engine::Runtime rt(Options());
    GameAudio* audio = AddAudio();
    rt.Frame();
    GlobalGameEvents::DispatchEvent(Events::Settings::SwitchOffSounds, nullptr);
    EXPECT_FALSE(audio->SoundsOn());
    // Goes through the whole enumeration, so a sound added to it later is covered as well.
    for (int s = 0; s < GameAudio::eSoundCount; ++s)
      GameAudio::Play(static_cast<GameAudio::ESound>(s));
    GameAudio::Pressing(5);
    GameAudio::Straining(1);
    Engine::SceneObject::Create("Button")->AddComponent<Engine::Button>()->Press();
    // Looks for the "sounds/" prefix and not for an empty list, because the music has its own
    // switch and may be playing.
    for (const Voice& v : Engine::AudioSystem::mixer()->Voices())
      EXPECT_EQ(v.clip.rfind("sounds/", 0), std::string::npos) << v.clip << " played";
    // The fallback is 1, so reading 0 proves that the value was really written.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("SoundsEnabled", 1), 0);
  }
  Engine::Runtime rt(Options());
  GameAudio* audio = AddAudio();
  rt.Frame();
  EXPECT_FALSE(audio->SoundsOn()) << "kept across a restart";
  GlobalGameEvents::DispatchEvent(Events::Settings::SwitchOnSounds, nullptr);
  EXPECT_TRUE(audio->SoundsOn());
  GameAudio::Play(GameAudio::eStarHurt);
  EXPECT_EQ(VoicesOf("sounds/hurt.wav").size(), 1u);
}

// The shipped main scene with a level without fans: menu loop on the start menu, level loop
// while she walks, the win jingle over silence, then the menu loop again; the Music switch
// stops it at once, and a restart keeps it off and shows it off in the settings menu.
TEST_F(GameSound, TheMusicFollowsTheMenusTheLevelAndTheSwitch) {
  const std::string quiet = std::string(BODYGUARD_TEST_FIXTURES) + "/scenes/QuietLevel.json";
  // Both levels use the same quiet file, so whichever level number is played, no fans can end the
  // walk early. It returns once the level's objects exist.
  auto start = [&](Engine::Runtime& rt) {
    Engine::SceneManager::SetBuildList(
        {{"Main", "scenes/Main.json"}, {"Level01", quiet}, {"Level02", quiet}});
    EXPECT_TRUE(Engine::SceneManager::LoadScene("Main"));
    EXPECT_GE(GameTest::SecondsUntil(
                  rt, [] { return Engine::FindObjectOfType<Level>() != nullptr; }, 2),
              0);
  };
  {
    Engine::Runtime rt(Options());
    Engine::LogCapture cap;
    start(rt);
    auto* audio = Engine::FindObjectOfType<GameAudio>();
    ASSERT_NE(audio, nullptr);
    // Time for the menu loop to fade in above the audible limit.
    GameTest::RunSeconds(rt, 1.5f);
    EXPECT_TRUE(Audible(kMenu)) << "the start menu has its music";
    EXPECT_TRUE(VoicesOf(kLevel).empty());

    auto* menu = Engine::FindObjectOfType<Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel>();
    ASSERT_NE(menu, nullptr);
    auto* star = Engine::FindObjectOfType<StarController>();
    // The star's arrival is waited for before the menu is closed, so that the level music is
    // checked with the intro already over.
    ASSERT_GE(GameTest::SecondsUntil(
                  rt, [&] { return star->introFinished; }, 6),
              0);
    menu->ForceClosePanel();
    GameTest::RunSeconds(rt, 1.5f);
    EXPECT_EQ(audio->WantedMusic(), GameAudio::eLevelMusic);
    EXPECT_TRUE(Audible(kLevel));
    EXPECT_TRUE(Silent(kMenu));

    // The loop goes round: just before its end, then past it.
    Engine::AudioMixer* m = Engine::AudioSystem::mixer();
    const Voice loop = VoicesOf(kLevel).at(0);
    EXPECT_TRUE(loop.params.loop);
    const float length = Engine::AudioClip::Load(kLevel)->length();
    EXPECT_GE(length, 60.0f);
    // Jumps to 0.2 s before the end. Half a second later a looping voice is about 0.3 s into its
    // next round, which the limit of 1 s below allows for.
    m->SetTime(loop.id, length - 0.2);
    GameTest::RunSeconds(rt, 0.5f);
    // The same voice id is still active, so the loop went round by itself and was not replaced by
    // a new voice.
    ASSERT_TRUE(m->IsActive(loop.id));
    EXPECT_LT(m->Time(loop.id), 1.0) << "the level loop starts over";

    ASSERT_GE(GameTest::SecondsUntil(
                  rt, [&] { return star->reachedPoint; }, 30),
              0);
    // One more frame, so that reaching the point can lead to the win and its jingle.
    rt.Frame();
    EXPECT_EQ(VoicesOf("sounds/win.wav").size(), 1u);
    // After one second both loops have faded and the jingle is alone; one and a half seconds later
    // the menu loop has returned. The two waits check either side of that gap.
    GameTest::RunSeconds(rt, 1.0f);
    EXPECT_TRUE(Silent(kLevel));
    EXPECT_TRUE(Silent(kMenu)) << "the jingle plays alone";
    GameTest::RunSeconds(rt, 1.5f);
    EXPECT_TRUE(Audible(kMenu)) << "the menu loop comes back under the end panel";

    GlobalGameEvents::DispatchEvent(Events::Settings::SwitchOffMusic, nullptr);
    // No frame has run since the switch, so a fade-out would fail here. The check a second later
    // makes sure that nothing starts the loop again.
    EXPECT_TRUE(Silent(kMenu)) << "at once";
    EXPECT_TRUE(Silent(kLevel));
    GameTest::RunSeconds(rt, 1.0f);
    EXPECT_TRUE(Silent(kMenu));
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("MusicEnabled", 1), 0);
    GlobalGameEvents::DispatchEvent(Events::Settings::SwitchOnMusic, nullptr);
    GameTest::RunSeconds(rt, 0.5f);
    EXPECT_TRUE(Audible(kMenu));
    // Left off on purpose: the second runtime below has to find it that way.
    GlobalGameEvents::DispatchEvent(Events::Settings::SwitchOffMusic, nullptr);
    EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  }

  // The static state is still that of the run above, and a real restart would begin without it.
  Korvane::UI::DefaultLevelMenu::DefaultStartMenuPanel::ResetFirstTime();
  Engine::Runtime rt(Options());
  start(rt);
  GameTest::RunSeconds(rt, 1.5f);
  auto* audio = Engine::FindObjectOfType<GameAudio>();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->MusicOn());
  EXPECT_TRUE(Silent(kMenu));
  auto* settings =
      Engine::FindObjectOfType<Korvane::UI::DefaultLevelMenu::DefaultSettingsMenuPanel>(true);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->musicToggle);
  // The panel's own value and the toggle drawn on screen are separate states, so both are checked.
  EXPECT_FALSE(settings->musicToggle->isOn);
  auto* box = settings->musicToggle->GetComponent<Engine::Toggle>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isOn()) << "the switch shows the stored state";
  ASSERT_TRUE(settings->soundsToggle);
  // The sounds were never switched off, so this one stays on: the two settings are stored apart.
  EXPECT_TRUE(settings->soundsToggle->GetComponent<Engine::Toggle>()->isOn());
}

TEST_F(GameSound, TheGameInTheBackgroundHoldsTheMusic) {
  Engine::Runtime rt(Options());
  AddAudio();
  GameTest::RunSeconds(rt, 1.0f);
  ASSERT_TRUE(Audible(kMenu));
  Engine::Application::NotifyPause(true);
  // One frame lets the pause reach the mixer before the position is noted.
  rt.Frame();
  const double at = VoicesOf(kMenu).at(0).seconds;
  // Game time stands still while the application is paused: count frames.
  for (int i = 0; i < 60; ++i) rt.Frame();
  // Exact equality is meant: a held voice does not advance at all.
  EXPECT_DOUBLE_EQ(VoicesOf(kMenu).at(0).seconds, at);
  Engine::Application::NotifyPause(false);
  GameTest::RunSeconds(rt, 1.0f);
  // A second of playing adds about 1 to the noted position, with 0.1 to spare. Starting over from
  // zero would not get there.
  EXPECT_GT(VoicesOf(kMenu).at(0).seconds, at + 0.9);
}

TEST_F(GameSound, AnUnreadableMusicFileIsOneErrorAndTheGamePlaysOn) {
  Engine::Runtime rt(Options());
  Engine::LogCapture cap;
  // Clips are cached across runtimes, so the cache is emptied to make this test load its music
  // afresh.
  Engine::AudioClip::ClearCache();
  const std::string cut = (dir / "cut.json").string();
  fs::create_directories(dir);
  {
    std::string error;
    auto text = Engine::Assets::ReadText(kMenu, &error);
    ASSERT_TRUE(text) << error;
    // The first third of the file breaks off inside the JSON, so it cannot be parsed. The
    // temporary stream closes at the end of this statement, which puts the text on disk before the
    // game reads it.
    std::ofstream(cut) << text->substr(0, text->size() / 3);
  }
  auto* o = Engine::SceneObject::Create("GameAudio");
  // Inactive until the path is replaced, or the component would begin with its default music.
  o->SetActive(false);
  GameAudio* audio = o->AddComponent<GameAudio>();
  audio->menuMusic = cut;
  o->SetActive(true);
  GameTest::RunSeconds(rt, 1.0f);
  // About sixty frames have wanted this music by now, yet there is one error: a failed load is not
  // reported again in each frame.
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "cut.json"));
  EXPECT_TRUE(VoicesOf(cut).empty());
  GameAudio::Play(GameAudio::eWin);
  EXPECT_EQ(VoicesOf("sounds/win.wav").size(), 1u) << "the effects still play";
}

}  // namespace
