// Pausing a level in play, the three ways a player does it: the settings
// menu (opened with Esc), the window losing its focus, the window being
// minimised. While paused nothing of the level moves; afterwards it goes on
// exactly where it stood, so the level ends as an unpaused run does, only
// later by the frames it spent paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestLevel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsMenuPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "app/bodyguard/GameSession.h"
#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/crowd/CrowdCharacterController.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"

namespace pause_test {
namespace Menu = Korvane::UI::DefaultLevelMenu;
using Engine::KeyCode;
using Korvane::UI::Panel;

// What a paused level must keep as it is.
struct Snapshot {
  Engine::Vec3 star{0}, guard{0};
  int life = 0;
  float gameTime = 0;
  std::vector<Engine::Vec3> fans;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
  Snapshot s;
  const StarController* star = Engine::FindObjectOfType<StarController>();
  s.star = star->transform()->position();
  s.life = star->lifePoint;
  s.guard = Engine::FindObjectOfType<BodyGuardController>()->transform()->position();
  s.gameTime = Engine::Time::time;
  for (auto* fan : Engine::FindObjectsOfType<CrowdCharacterController>())
    s.fans.push_back(fan->transform()->position());
  return s;
}

void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "star (" << s.star.x << ", " << s.star.z << ") life " << s.life << " guard (" << s.guard.x
      << ", " << s.guard.z << ") time " << s.gameTime << ", " << s.fans.size() << " fans";
}

enum class Way { None, SettingsMenu, FocusLost, Minimised };

std::string Name(Way w) {
  switch (w) {
    case Way::SettingsMenu: return "SettingsMenu";
    case Way::FocusLost: return "FocusLost";
    case Way::Minimised: return "Minimised";
    case Way::None: break;
  }
  return "None";
}

void PrintTo(Way w, std::ostream* os) { *os << Name(w); }

struct Played {
  std::string outcome;
  long frame = 0;
  long pausedFrames = 0;  // frames that ran with game time standing still
};

// The fixture level with nobody steering, started with Enter; paused `way`
// three seconds into play for ten seconds of real time.
Played Play(Way way) {
  App::SessionSettings s;
  s.runtime.seed = 3;
  s.levels = 1;
  App::GameSession session(s);
  std::string error;
  EXPECT_TRUE(session.Begin(error)) << error;
  AppTest::UseTestLevel(AppTest::FanLevelPath());
  Played played;
  auto step = [&] {
    const bool more = session.Step();
    if (Engine::Time::deltaTime == 0) ++played.pausedFrames;
    return more;
  };
  auto press = [&](KeyCode key) {
    Engine::Input::InjectKey(key, true);
    step();
    Engine::Input::InjectKey(key, false);
    step();
  };
  auto until = [&](auto pred, int frames) {
    for (int i = 0; i < frames && !pred(); ++i) step();
    return pred();
  };
  EXPECT_TRUE(until(
      [] {
        const auto* start = Engine::FindObjectOfType<Menu::DefaultStartMenuPanel>();
        return start && start->CurrentState() == Panel::eOpenned;
      },
      600));
  press(KeyCode::Return);
  EXPECT_TRUE(until(
      [] {
        const Level* l = Engine::FindObjectOfType<Level>();
        return l && l->currentState == Level::ePlaying;
      },
      300));
  for (int i = 0; i < 180; ++i) step();

  const auto* settings = Engine::FindObjectOfType<Menu::DefaultSettingsMenuPanel>(true);
  auto settingsShow = [&] {
    return settings->CurrentState() == Panel::eOpenned ||
           settings->CurrentState() == Panel::eOpenning;
  };
  if (way != Way::None) {
    switch (way) {
      case Way::SettingsMenu: press(KeyCode::Escape); break;
      case Way::FocusLost: Engine::Application::NotifyFocus(false); break;
      case Way::Minimised: Engine::Application::NotifyPause(true); break;
      case Way::None: break;
    }
    step();
    // Every way ends on the settings menu, the pause menu.
    EXPECT_TRUE(settingsShow());
    const Snapshot before = Take();
    for (int i = 0; i < 600; ++i) step();
    EXPECT_EQ(Take(), before);
    Engine::Application::NotifyFocus(true);
    Engine::Application::NotifyPause(false);
    for (int i = 0; i < 60; ++i) step();
    EXPECT_EQ(Take(), before) << "back in the window, the level waits for its pause menu";
    press(KeyCode::Escape);
    EXPECT_TRUE(until([&] { return settings->CurrentState() == Panel::eClosed; }, 120));
    step();
    EXPECT_NE(Take(), before) << "closing the pause menu resumes the level "
                              << Engine::Time::timeScale << " " << settings->CurrentState() << " "
                              << Engine::Application::isPaused();
  }
  while (step()) {
  }
  EXPECT_EQ(session.outcomes()->all().size(), 1u);
  if (!session.outcomes()->all().empty()) {
    played.outcome = session.outcomes()->all()[0].Line();
    played.frame = session.outcomes()->all()[0].frame;
  }
  return played;
}

class PausedLevel : public ::testing::TestWithParam<Way> {};

TEST_P(PausedLevel, StandsStillAndGoesOnWhereItWas) {
  const Played plain = Play(Way::None);
  ASSERT_NE(plain.outcome.find("lost after"), std::string::npos) << plain.outcome;
  EXPECT_EQ(plain.pausedFrames, 0);
  const Played paused = Play(GetParam());
  EXPECT_GE(paused.pausedFrames, 660);
  EXPECT_EQ(paused.outcome, plain.outcome);
  EXPECT_EQ(paused.frame, plain.frame + paused.pausedFrames);
}

INSTANTIATE_TEST_SUITE_P(Ways, PausedLevel,
                         ::testing::Values(Way::SettingsMenu, Way::FocusLost, Way::Minimised),
                         [](const auto& info) { return Name(info.param); });

}  // namespace pause_test
