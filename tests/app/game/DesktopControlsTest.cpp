// The game on a desktop: keys and a game controller steer the bodyguard
// through the same stick a finger drives, Enter and the pad's A press the
// panels' buttons, and a run played so (pauses included) replays exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestLevel.h"
#include "Z_External/KorvaneFramework/input/TwoAxisAnalog.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "app/bodyguard/GameSession.h"
#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/level/Level.h"

namespace desktop_controls_test {
namespace Menu = Korvane::UI::DefaultLevelMenu;
using Engine::Input;
using Engine::KeyCode;
using Korvane::UI::Panel;

// One run of the fixture level, started with Enter, nobody else steering.
class Playthrough {
 public:
  // Begins the session and then puts the fixture level in place. The seed is fixed, so two runs
  // given the same input can be compared. Both recordings are kept by pointer in the settings and
  // belong to the caller, who must keep them alive as long as the run. Begin is checked with
  // EXPECT because a fatal assertion cannot return from a constructor.
  explicit Playthrough(Engine::InputRecording* record = nullptr,
                       const Engine::InputRecording* replay = nullptr, long levels = 1) {
    App::SessionSettings s;
    s.runtime.seed = 5;
    // A replay ignores the caller's level count.
    s.levels = replay ? -1 : levels;
    s.record = record;
    s.replay = replay;
    session_ = std::make_unique<App::GameSession>(s);
    std::string error;
    EXPECT_TRUE(session_->Begin(error)) << error;
    AppTest::UseTestLevel(AppTest::FanLevelPath());
  }
  bool Step() { return session_->Step(); }
  // Tests the condition before each frame, so one that already holds costs no step, and once more
  // after the last. Step's result is ignored: a session that has ended just uses up the remaining
  // tries.
  template <class Pred>
  bool Until(Pred pred, int frames) {
    for (int i = 0; i < frames && !pred(); ++i) Step();
    return pred();
  }
  // Takes two frames, one with the key down and one with it up, so the press and the release are
  // seen separately.
  void Press(KeyCode key) {
    Input::InjectKey(key, true);
    Step();
    Input::InjectKey(key, false);
    Step();
  }
  // Enter on the start menu, then frames until the level plays.
  void StartWithEnter() {
    // A failed assertion leaves only this function; the calling test carries on.
    ASSERT_TRUE(Until(
        [] {
          const auto* start = Engine::FindObjectOfType<Menu::DefaultStartMenuPanel>();
          return start && start->CurrentState() == Panel::eOpenned;
        },
        600));
    Press(KeyCode::Return);
    ASSERT_TRUE(Until([] { return Playing(); }, 300));
  }
  static bool Playing() {
    const Level* l = Engine::FindObjectOfType<Level>();
    return l && l->currentState == Level::ePlaying;
  }
  // Needs a loaded level with a bodyguard in it, as there is no check for a missing one. Call it
  // after StartWithEnter.
  static Engine::Vec3 Guard() {
    return Engine::FindObjectOfType<BodyGuardController>()->transform()->position();
  }
  // Runs the session to its end and pairs each outcome with its frame, so two runs compare equal
  // only if the same result came at the same frame.
  std::vector<std::pair<long, std::string>> Finish() {
    while (Step()) {
    }
    std::vector<std::pair<long, std::string>> out;
    for (const App::LevelOutcome& o : session_->outcomes()->all())
      out.emplace_back(o.frame, o.Line());
    return out;
  }

 private:
  std::unique_ptr<App::GameSession> session_;
};

// Steering input applied before a frame of a run: `frame` counts from the
// first frame of play.
using Steering = std::function<void(int frame)>;

// Plays a new session and returns the bodyguard's position after each frame: entry f already
// includes the input given at f. The session is gone on return, so the next call starts afresh.
std::vector<Engine::Vec3> Steer(const Steering& steering, int frames) {
  Playthrough run;
  run.StartWithEnter();
  std::vector<Engine::Vec3> path;
  for (int f = 0; f < frames; ++f) {
    steering(f);
    run.Step();
    path.push_back(Playthrough::Guard());
  }
  return path;
}

// A finger dragged from the screen's middle to the stick's edge in
// direction (dx, dy), held there from frame 20 to 80: what a key held over
// the same frames stands in for.
Steering Drag(float dx, float dy) {
  // The stick is looked up on every call, so it must exist in every frame of the run, not just the
  // three that touch it.
  return [dx, dy](int f) {
    const auto* stick = Engine::FindObjectOfType<Korvane::Touch::Analog::TwoAxisAnalog>();
    const Engine::Vec2 middle(Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.4f);
    // The stick's size is a fraction of the screen: for (1, 0) the finger ends analogSize.x of the
    // screen's width to the right of the middle.
    const Engine::Vec2 edge =
        middle + Engine::Vec2(dx * stick->analogSize.x * Engine::Screen::width(),
                              dy * stick->analogSize.y * Engine::Screen::height());
    // The finger lands one frame early because the first touch only sets the centre; the move at
    // 20 then coincides with the key going down.
    if (f == 19) Input::InjectTouchDown(0, middle);
    if (f == 20) Input::InjectTouchMove(0, edge);
    if (f == 80) Input::InjectTouchUp(0, edge);
  };
}

// The keys are captured by value, as the argument is gone when the returned function runs. The
// test for frame 20 also gives the key's state: down at 20, up at 80.
Steering Hold(std::vector<KeyCode> keys) {
  return [keys](int f) {
    for (KeyCode k : keys)
      if (f == 20 || f == 80) Input::InjectKey(k, f == 20);
  };
}

Steering PadStick(float x, float y) {
  return [x, y](int f) {
    if (f == 20) {
      Input::InjectGamepadAxis(Engine::GamepadAxis::LeftX, x);
      Input::InjectGamepadAxis(Engine::GamepadAxis::LeftY, y);
    }
    // An axis has no release event, so letting go means setting it back to zero.
    if (f == 80) {
      Input::InjectGamepadAxis(Engine::GamepadAxis::LeftX, 0);
      Input::InjectGamepadAxis(Engine::GamepadAxis::LeftY, 0);
    }
  };
}

TEST(DesktopSteering, KeysAndThePadMoveTheBodyguardAsTheEquivalentDrag) {
  struct Case {
    const char* name;
    Steering input;
    float dx, dy;
  };
  const Case cases[] = {
      {"right arrow", Hold({KeyCode::RightArrow}), 1, 0},
      {"A", Hold({KeyCode::A}), -1, 0},
      {"W and D", Hold({KeyCode::W, KeyCode::D}), 1, 1},
      {"the pad's stick pushed down", PadStick(0, -1), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dragged = Steer(Drag(c.dx, c.dy), 100);
    const auto keyed = Steer(c.input, 100);
    ASSERT_EQ(keyed.size(), dragged.size());
    // The drag's first frame sets the stick's centre and moves nothing.
    EXPECT_EQ(keyed[18], dragged[18]);
    // Frame 19 is not compared, as only the drag has input there. From 20 on the positions must be
    // identical, without tolerance, and the frames after the release at 80 are included, so the
    // stop has to match as well.
    for (std::size_t f = 20; f < keyed.size(); ++f)
      ASSERT_EQ(keyed[f], dragged[f]) << "frame " << f;
    // The product with the push direction is positive when he went that way: for A, dx is -1, so a
    // move of -3 in x gives 3. The stick's y corresponds to the world's z.
    const Engine::Vec3 moved = keyed[80] - keyed[18];
    EXPECT_GT(moved.x * c.dx + moved.z * c.dy, 1.0f) << "it went the way it was pushed";
  }
}

TEST(DesktopMenus, EnterRestartsALostLevel) {
  // Two levels, so that the session goes on after the first one is lost.
  Playthrough run(nullptr, nullptr, 2);
  run.StartWithEnter();
  const Level* first = Engine::FindObjectOfType<Level>();
  ASSERT_TRUE(run.Until([&] { return first->currentState == Level::eLosed; }, 60 * 120));
  ASSERT_TRUE(run.Until(
      [] {
        const auto* lose = Engine::FindObjectOfType<Menu::DefaultLoseLevelPanel>();
        return lose && lose->CurrentState() == Panel::eOpenned;
      },
      300));
  // Taken before the restart, which replaces the level object; afterwards only the number is used,
  // not the old pointer.
  const int firstId = first->GetInstanceID();
  run.Press(KeyCode::Return);
  // No second Enter is sent: the new copy of the level has to start playing by itself.
  ASSERT_TRUE(run.Until(
      [&] {
        const Level* l = Engine::FindObjectOfType<Level>();
        return l && l->GetInstanceID() != firstId && l->currentState == Level::ePlaying;
      },
      300));
}

std::string TempFile(const std::string& name) {
  // The process number keeps test processes running at the same time from sharing a file.
  return (std::filesystem::temp_directory_path() /
          ("bodyguard-desktop-" + std::to_string(getpid()) + "-" + name))
      .string();
}

TEST(DesktopReplay, ARunPlayedWithKeysThePadAndPausesReplaysExactly) {
  // Declared outside the block so that it outlives the run writing to it. The block ends that
  // session before the replay begins another.
  Engine::InputRecording record;
  std::vector<std::pair<long, std::string>> recorded;
  {
    Playthrough run(&record);
    run.StartWithEnter();
    // The release is not followed by a step, so it falls in the same frame as whatever input comes
    // next.
    const auto hold = [&](KeyCode k, int frames) {
      Input::InjectKey(k, true);
      for (int i = 0; i < frames; ++i) run.Step();
      Input::InjectKey(k, false);
    };
    hold(KeyCode::LeftArrow, 30);
    run.Press(KeyCode::Escape);  // the settings menu: paused
    for (int i = 0; i < 90; ++i) run.Step();
    run.Press(KeyCode::Escape);
    Input::InjectGamepadAxis(Engine::GamepadAxis::LeftX, 0.7f);
    Input::InjectGamepadAxis(Engine::GamepadAxis::LeftY, 0.4f);
    for (int i = 0; i < 40; ++i) run.Step();
    Input::InjectGamepadAxis(Engine::GamepadAxis::LeftX, 0);
    Engine::Application::NotifyFocus(false);  // paused, the pause menu opens
    for (int i = 0; i < 60; ++i) run.Step();
    Engine::Application::NotifyFocus(true);
    run.Press(KeyCode::GamepadB);  // closes it
    hold(KeyCode::D, 25);
    recorded = run.Finish();
  }
  // Also guards the final comparison, where two empty lists would count as equal.
  ASSERT_EQ(recorded.size(), 1u);
  // Keys, sticks and pauses all went into the recording.
  bool pad = false, pause = false, keys = false;
  // Each kind of input must appear in at least one frame; otherwise a matching replay would say
  // nothing about that kind.
  for (const auto& [frame, in] : record.frames()) {
    pad = pad || !in.axes.empty();
    pause = pause || in.pause == 1;
    keys = keys || !in.keys.empty();
  }
  EXPECT_TRUE(pad && pause && keys);

  const std::string path = TempFile("run");
  std::string error;
  // The replay uses the copy read back from disk, so saving and loading must preserve the input
  // too.
  ASSERT_TRUE(record.Save(path, error)) << error;
  Engine::InputRecording loaded;
  ASSERT_TRUE(loaded.Load(path, error)) << error;
  std::filesystem::remove(path);
  // Nothing is pressed here, so even the Enter that starts the level has to come from the
  // recording.
  Playthrough replay(nullptr, &loaded);
  EXPECT_EQ(replay.Finish(), recorded);
}

}  // namespace desktop_controls_test
