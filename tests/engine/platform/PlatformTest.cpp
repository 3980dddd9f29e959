// The platform interface as the engine meets it: the headless backend's
// events reaching input and the application's pause, the runtime running on
// the platform it is given (its clock, its headlessness), and the mixer
// pulling through whatever sound device the platform opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Runtime.h"

namespace {

using Engine::Application;
using Engine::Input;
using Engine::KeyCode;
using Engine::PlatformEvent;
using Engine::Vec2;
using Type = PlatformEvent::Type;

// Sets only the type and the down flag; the other fields keep their defaults, so callers fill in
// what their type carries.
PlatformEvent Ev(Type type, bool down = false) {
  PlatformEvent e;
  e.type = type;
  e.down = down;
  return e;
}
PlatformEvent KeyEv(KeyCode key, bool down) {
  PlatformEvent e = Ev(Type::Key, down);
  e.key = key;
  return e;
}
// The type says whether the finger goes down, so the down flag stays false.
PlatformEvent TouchEv(Type type, int finger, Vec2 at) {
  PlatformEvent e = Ev(type);
  e.finger = finger;
  e.position = at;
  return e;
}

// A device that is not headless and whose clock and sound card the test holds.
class DevicePlatform final : public Engine::Platform {
 public:
  // Returned by Seconds(), so time moves only when a test changes it.
  double now = 0;
  int rate = 48000;  // 0: the device cannot be opened
  // The mixer's callback, kept so that a test can call it in place of a sound card. It is empty
  // while no device is open.
  AudioPull pull;
  int opens = 0, closes = 0;

  bool isHeadless() const override { return false; }
  bool OpenSurface(const std::string&, int, int, std::string& error) override {
    error = "no surface here";
    return false;
  }
  void CloseSurface() override {}
  bool hasSurface() const override { return false; }
  void Present() override {}
  bool PumpEvents(bool) override { return true; }
  double Seconds() const override { return now; }
  float Pace() override { return 1.0f / 60; }
  // Counts the attempt before it can fail, so opens includes failed ones. A result of 0 means no
  // device, with the reason in error.
  int OpenAudio(AudioPull p, std::string& error) override {
    ++opens;
    if (rate == 0) {
      error = "the card is gone";
      return 0;
    }
    pull = std::move(p);
    return rate;
  }
  void CloseAudio() override {
    ++closes;
    // Dropped on close, so the mixer cannot be called through it afterwards.
    pull = nullptr;
  }
};

// The platform must be declared before the runtime: members are built in order and destroyed in
// reverse, so the platform the runtime points to outlives it.
struct HeadlessRun {
  Engine::HeadlessPlatform platform;
  // The lambda is called on the spot to build the options, since they need the address of the
  // member above.
  Engine::Runtime runtime{[this] {
    Engine::RuntimeOptions o;
    o.platform = &platform;
    o.loadBuildList = false;
    return o;
  }()};
};

// Follows an event from Post through PumpEvents to Input, where it is visible once the next frame
// has run.
TEST(HeadlessPlatformEvents, PostedEventsReachInputAtTheNextFrame) {
  struct Case {
    const char* name;
    std::vector<PlatformEvent> events;
    std::function<bool()> holds;
  };
  // The second row sends down and up within one pump, so the key must not be left held.
  const std::vector<Case> cases = {
      {"key down", {KeyEv(KeyCode::Space, true)}, [] { return Input::GetKeyDown(KeyCode::Space); }},
      {"key down and up",
       {KeyEv(KeyCode::Escape, true), KeyEv(KeyCode::Escape, false)},
       [] { return !Input::GetKey(KeyCode::Escape); }},
      {"finger down",
       {TouchEv(Type::TouchDown, 2, {10, 20})},
       [] {
         return Input::touchCount() == 1 && Input::GetTouch(0).fingerId == 2 &&
                Input::GetTouch(0).position == Vec2(10, 20);
       }},
      {"gamepad stick",
       {[] {
         PlatformEvent e = Ev(Type::GamepadAxis);
         e.axis = Engine::GamepadAxis::LeftY;
         e.value = 0.75f;
         return e;
       }()},
       [] { return Input::GetGamepadAxis(Engine::GamepadAxis::LeftY) == 0.75f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new run for each case, so that no key or finger is left over from the one before.
    HeadlessRun run;
    for (const PlatformEvent& e : c.events) run.platform.Post(e);
    EXPECT_TRUE(run.platform.PumpEvents(true));
    run.runtime.Frame();
    EXPECT_TRUE(c.holds());
  }
}

// Pumping with false stands for a replay: live keys and focus changes are dropped, so that they
// cannot disturb it, while Quit still works and makes the pump return false.
TEST(HeadlessPlatformEvents, AReplayLetsOnlyQuitThroughAndNothingAfterIt) {
  HeadlessRun run;
  run.platform.Post(KeyEv(KeyCode::Space, true));
  run.platform.Post(Ev(Type::Focus, false));
  run.platform.Post(Ev(Type::Quit));
  // Posted behind Quit, to show that it arrives neither now nor with the second pump.
  run.platform.Post(KeyEv(KeyCode::Return, true));
  EXPECT_FALSE(run.platform.PumpEvents(false));
  run.runtime.Frame();
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
  EXPECT_TRUE(Application::isFocused());
  EXPECT_FALSE(Application::isPaused());
  // What was posted is gone with the pump, not kept for the next one.
  EXPECT_TRUE(run.platform.PumpEvents(true));
  run.runtime.Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

// Losing focus pauses unless runInBackground is set, while being sent to the background pauses
// even then. Both lift the finger, and it stays lifted when focus returns within the same pump.
TEST(PlatformPause, FocusAndPauseReachTheApplicationAndLiftEveryFinger) {
  struct Case {
    const char* name;
    std::vector<PlatformEvent> events;
    bool runInBackground;
    bool paused;
    bool fingerLifted;
  };
  const std::vector<Case> cases = {
      {"focus lost", {Ev(Type::Focus, false)}, false, true, true},
      {"focus lost, running in the background", {Ev(Type::Focus, false)}, true, false, true},
      {"focus lost and found again",
       {Ev(Type::Focus, false), Ev(Type::Focus, true)},
       false,
       false,
       true},
      {"sent to the background", {Ev(Type::Pause, true)}, true, true, true},
      {"back from the background",
       {Ev(Type::Pause, true), Ev(Type::Pause, false)},
       false,
       false,
       true},
      {"focus found", {Ev(Type::Focus, true)}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessRun run;
    Application::runInBackground = c.runInBackground;
    Input::InjectTouchDown(0, Vec2(5, 5));
    run.runtime.Frame();
    // Without a finger down at this point, the lifted check below would prove nothing.
    ASSERT_EQ(Input::touchCount(), 1);
    for (const PlatformEvent& e : c.events) run.platform.Post(e);
    run.platform.PumpEvents(true);
    run.runtime.Frame();
    run.runtime.Frame();
    EXPECT_EQ(Application::isPaused(), c.paused);
    // Compares two bools, so it also fails when a finger is lifted that should have stayed, as in
    // the last row.
    EXPECT_EQ(Input::touchCount() == 0, c.fingerLifted);
  }
}

TEST(RuntimePlatform, RunsOnThePlatformItIsGivenOrMakesAHeadlessOne) {
  {
    HeadlessRun run;
    EXPECT_EQ(Engine::Platform::Current(), &run.platform);
    EXPECT_EQ(&run.runtime.platform(), &run.platform);
    EXPECT_TRUE(Application::isHeadless());
  }
  // Ending the runtime must clear the current platform, or it would point to a destroyed object.
  EXPECT_EQ(Engine::Platform::Current(), nullptr);
  Engine::RuntimeOptions o;
  o.loadBuildList = false;
  Engine::Runtime runtime(o);
  EXPECT_TRUE(runtime.platform().isHeadless());
  EXPECT_EQ(Engine::Platform::Current(), &runtime.platform());
}

// Headless time adds up frame lengths, 3 / 60 = 0.05 s, however long the frames really took. On a
// device it is the clock's advance since the start, 102.5 - 100 = 2.5, whatever length is passed
// to Frame.
TEST(RuntimePlatform, HeadlessRealTimeIsTheFrameTimeADevicesIsItsClock) {
  {
    HeadlessRun run;
    run.runtime.Frames(3);
    EXPECT_NEAR(Engine::Time::realtimeSinceStartup, 3.0 / 60, 1e-6);
  }
  DevicePlatform device;
  device.now = 100;
  Engine::RuntimeOptions o;
  o.platform = &device;
  o.headless = true;  // the platform given decides, not the flag
  o.loadBuildList = false;
  Engine::Runtime runtime(o);
  EXPECT_FALSE(Application::isHeadless());
  device.now = 102.5;
  runtime.Frame(1.0f / 60);
  EXPECT_DOUBLE_EQ(Engine::Time::realtimeSinceStartup, 2.5);
}

// A tenth of a second of constant 0.5 in one channel, so whichever sample is read has the same
// known value.
std::shared_ptr<Engine::AudioClip> Tone() {
  auto clip = Engine::AudioClip::Create("tone", 4800, 1, 48000);
  clip->SetData(std::vector<float>(4800, 0.5f));
  return clip;
}

// Plays the sound card's part by calling the stored callback directly. The device rate equals the
// clip's, and the mono clip must come out at 0.5 in both channels.
TEST(PlatformAudio, TheMixerPullsThroughTheDeviceThePlatformOpens) {
  DevicePlatform device;
  {
    Engine::AudioMixer mixer(&device);
    ASSERT_TRUE(mixer.hasDevice());
    ASSERT_TRUE(device.pull);
    mixer.Play(Tone(), {});
    // 64 frames of two interleaved channels are 128 floats, so out[127] is the last right-hand
    // sample.
    std::vector<float> out(64 * 2, 0.0f);
    device.pull(out.data(), 64, 48000);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[127], 0.5f);
    EXPECT_EQ(device.closes, 0);
  }
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.closes, 1);
}

// Three ways to have no device: one that fails to open, a headless platform, and no platform at
// all. Each must still give a usable mixer object.
TEST(PlatformAudio, NoDeviceOrAHeadlessPlatformLeavesTheMixerSilent) {
  DevicePlatform broken;
  broken.rate = 0;
  Engine::HeadlessPlatform headless;
  {
    Engine::AudioMixer onBroken(&broken);
    Engine::AudioMixer onHeadless(&headless);
    // The cast gives the null the type of a platform pointer, so that the matching constructor is
    // chosen.
    Engine::AudioMixer onNothing(static_cast<Engine::Platform*>(nullptr));
    EXPECT_FALSE(onBroken.hasDevice());
    EXPECT_FALSE(onHeadless.hasDevice());
    EXPECT_FALSE(onNothing.hasDevice());
  }
  EXPECT_EQ(broken.opens, 1);
  EXPECT_EQ(broken.closes, 0);  // nothing was opened, nothing to close
}

// The same opening and closing, but through a Runtime: its start opens the device once and its end
// closes it.
TEST(PlatformAudio, TheRuntimesMixerOpensItsPlatformsDevice) {
  DevicePlatform device;
  {
    Engine::RuntimeOptions o;
    o.platform = &device;
    o.loadBuildList = false;
    Engine::Runtime runtime(o);
    ASSERT_NE(Engine::AudioSystem::mixer(), nullptr);
    EXPECT_TRUE(Engine::AudioSystem::mixer()->hasDevice());
    EXPECT_EQ(device.opens, 1);
  }
  EXPECT_EQ(device.closes, 1);
}

// SDL's disk driver stands in for a sound card: the device thread pulls at
// the rate it reports, and closing stops the pulls before it returns.
TEST(PlatformAudio, TheDesktopDevicePullsOnItsOwnThreadUntilClosed) {
  // The process id keeps test processes that run side by side from writing to the same file.
  const std::string file = std::string(BODYGUARD_TEST_BINARY_DIR) + "/platform-audio-" +
                           std::to_string(getpid()) + ".raw";
  // These must be set before the platform opens its audio, because SDL reads them when it chooses
  // and opens the driver.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  // Atomic because the callback writes them on the device thread while the test reads them here.
  std::atomic<int> pulls{0}, wrongRate{0};
  std::atomic<bool> onMainThread{false};
  const auto main = std::this_thread::get_id();
  {
    Engine::SdlPlatform desktop;
    std::string why;
    const int rate = desktop.OpenAudio(
        [&](float* out, int frames, int r) {
          // The buffer holds two floats per frame, and it is filled with silence.
          for (int i = 0; i < frames * 2; ++i) out[i] = 0;
          // Problems are only counted here and checked after closing, on the test's own thread.
          if (r != 44100) ++wrongRate;
          if (std::this_thread::get_id() == main) onMainThread = true;
          ++pulls;
        },
        why);
    if (rate == 0) {
      std::remove(file.c_str());
      GTEST_SKIP() << "no disk audio driver: " << why;
    }
    EXPECT_EQ(rate, 44100);
    // Waits for three pulls, but gives up after 200 * 10 ms, about two seconds, so a silent device
    // fails the test instead of hanging it.
    for (int i = 0; i < 200 && pulls < 3; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    desktop.CloseAudio();
  }
  // Read after closing; a device thread still running would raise the count during the pause that
  // follows.
  const int atClose = pulls;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::remove(file.c_str());
  EXPECT_GE(atClose, 3);
  EXPECT_EQ(pulls, atClose);
  EXPECT_EQ(wrongRate, 0);
  EXPECT_FALSE(onMainThread);
}

}  // namespace
