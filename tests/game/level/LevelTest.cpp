// The level: its state rules (the first outcome stays, loss before win),
// the order of the win events, the bodyguard gate and the progression.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelSlider.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/bodyguard/BodyGuardController.h"
#include "game/level/BodyguardLevelPanel.h"
#include "game/level/Level.h"
#include "game/level/StarController.h"

using Korvane::Callback;
using Korvane::Game::GlobalGameEvents;
namespace GE = Korvane::Game::GlobalEvent;
using Engine::Vec3;

namespace {

// Every game-flow event the level deals with, in the order heard.
struct EventTrace {
  // Holds the order in which the events reach this listener, which with nested dispatches is not
  // the order in which they were sent.
  std::vector<std::string> seen;
  void Lose() { seen.push_back("LevelLose"); }
  void Win() { seen.push_back("LevelWin"); }
  void Finished() { seen.push_back("LevelFinished"); }
  // Registers on construction, so where a trace is created relative to the level decides which of
  // the two hears an event first. The callbacks hold this object's address, so it must stay in
  // place while registered.
  EventTrace() {
    GlobalGameEvents::RegisterEvent(GE::Game::LevelLose, Callback<>::Bind(this, &EventTrace::Lose));
    GlobalGameEvents::RegisterEvent(GE::Game::LevelWin, Callback<>::Bind(this, &EventTrace::Win));
    GlobalGameEvents::RegisterEvent(GE::Game::LevelFinished,
                                    Callback<>::Bind(this, &EventTrace::Finished));
  }
  // The event registry is reached through static calls and knows nothing of this object's
  // lifetime. Without this, a later dispatch would call into a destroyed trace. Fresh callbacks
  // bound to the same object and method stand for the registered ones.
  ~EventTrace() {
    GlobalGameEvents::UnregisterEvent(GE::Game::LevelLose,
                                      Callback<>::Bind(this, &EventTrace::Lose));
    GlobalGameEvents::UnregisterEvent(GE::Game::LevelWin, Callback<>::Bind(this, &EventTrace::Win));
    GlobalGameEvents::UnregisterEvent(GE::Game::LevelFinished,
                                      Callback<>::Bind(this, &EventTrace::Finished));
  }
};

// A level with a star whose own frame work is off, so that the tests set
// her flags and position themselves.
class LevelRules : public ::testing::Test {
 protected:
  // Creates star, bodyguard, finish line and level, and hands the level only its destination; it
  // finds the other two itself. The finish line lies 20 ahead of the star, the distance the
  // progression cases reckon with.
  LevelRules() {
    auto* starObject = Engine::SceneObject::Create("Star");
    starObject->transform()->SetPosition(Vec3(0, 0, 0));
    star = starObject->AddComponent<StarController>();
    star->SetEnabled(false);
    guard = Engine::SceneObject::Create("Bodyguard")->AddComponent<BodyGuardController>();
    destination = Engine::SceneObject::Create("FinishLine")->transform();
    destination->SetPosition(Vec3(0, 0, 20));
    auto* levelObject = Engine::SceneObject::Create("Level");
    level = levelObject->AddComponent<Level>();
    level->destinationTransform = destination;
    // Runs the level's start-up, so each test begins with a level that waits and has already taken
    // its starting distance.
    rt.Frame();
  }
  // Listeners run inside the dispatch, so tests can check the effects straight away without a
  // frame in between.
  void StartLevel() { GlobalGameEvents::DispatchEvent(GE::Game::StartLevel); }

  Engine::Runtime rt;
  StarController* star = nullptr;
  BodyGuardController* guard = nullptr;
  Engine::Transform* destination = nullptr;
  Level* level = nullptr;
};

TEST_F(LevelRules, StartUpFindsItsNeighboursAndHoldsTheBodyguard) {
  EXPECT_EQ(level->starController.Get(), star);
  EXPECT_EQ(level->playerController.Get(), guard);
  EXPECT_FALSE(guard->IsEnabled());
  EXPECT_EQ(level->currentState, Level::eWaiting);
  StartLevel();
  EXPECT_EQ(level->currentState, Level::ePlaying);
  EXPECT_TRUE(guard->IsEnabled());
  EXPECT_TRUE(star->levelStarted);
}

TEST_F(LevelRules, AWinAnnouncesLevelFinishedFromInsideLevelWin) {
  Engine::LogCapture cap;
  StartLevel();
  EventTrace trace;  // registered after the level
  // Only a flag: the level notices it in the next frame and dispatches the win from there.
  star->reachedPoint = true;
  rt.Frame();
  EXPECT_EQ(level->currentState, Level::eWon);
  // Depth first: the level's own LevelWin listener dispatches LevelFinished
  // before the later LevelWin listeners hear of the win.
  EXPECT_EQ(trace.seen, (std::vector<std::string>{"LevelFinished", "LevelWin"}));
  EXPECT_TRUE(cap.Contains(Engine::LogType::Info, "Level Finished"));
  // The flag is still set during these frames, yet the win must not be announced a second time.
  rt.Frames(5);
  EXPECT_EQ(trace.seen.size(), 2u);
}

// Each case sets one pair of flags before a frame and may add the other afterwards. The level has
// to settle on the first outcome it sees, and on the loss when both flags are set in the same
// frame.
TEST(LevelOutcomes, AreFinalAndLossComesFirst) {
  struct Case {
    const char* name;
    bool started;
    bool deadFirst;
    bool reachedFirst;
    bool reachedLater;
    bool deadLater;
    Level::LevelState state;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"dead and at the finish at once",
       true,
       true,
       true,
       false,
       false,
       Level::eLosed,
       {"LevelLose"}},
      {"lost, then at the finish", true, true, false, true, false, Level::eLosed, {"LevelLose"}},
      {"won, then dead",
       true,
       false,
       true,
       false,
       true,
       Level::eWon,
       {"LevelFinished", "LevelWin"}},
      {"dead before the level started",
       false,
       true,
       false,
       false,
       false,
       Level::eLosed,
       {"LevelLose"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new runtime per case, so no star or level of an earlier case can be found by this one.
    Engine::Runtime local;
    auto* s = Engine::SceneObject::Create("Star")->AddComponent<StarController>();
    s->SetEnabled(false);
    auto* l = Engine::SceneObject::Create("Level")->AddComponent<Level>();
    l->destinationTransform = Engine::SceneObject::Create("FinishLine")->transform();
    local.Frame();
    if (c.started) GlobalGameEvents::DispatchEvent(GE::Game::StartLevel);
    // Created after the level has registered, which is why a win reads LevelFinished before
    // LevelWin. Being declared after the runtime, it also unregisters before the runtime is torn
    // down.
    EventTrace trace;
    s->isAlive = !c.deadFirst;
    s->reachedPoint = c.reachedFirst;
    local.Frame();
    // Flags only add up: a star that has reached the point stays there, and a dead one stays dead.
    // The five frames after this give a later flag every chance to overturn the outcome.
    s->reachedPoint = s->reachedPoint || c.reachedLater;
    s->isAlive = s->isAlive && !c.deadLater;
    local.Frames(5);
    EXPECT_EQ(l->currentState, c.state);
    EXPECT_EQ(trace.seen, c.events);
  }
}

TEST_F(LevelRules, LosingHoldsTheBodyguardAndTheStar) {
  StartLevel();
  // The fixture switched her off, so without this the final check on her would hold even if the
  // level did nothing.
  star->SetEnabled(true);
  star->isAlive = false;
  rt.Frame();
  EXPECT_EQ(level->currentState, Level::eLosed);
  EXPECT_FALSE(guard->IsEnabled());
  EXPECT_FALSE(star->IsEnabled());
}

TEST_F(LevelRules, StartLevelAgainKeepsTheStateButFreesTheBodyguard) {
  StartLevel();
  // Switched off by hand to show that a second StartLevel enables the bodyguard again, even though
  // the state does not change.
  guard->SetEnabled(false);
  StartLevel();
  EXPECT_EQ(level->currentState, Level::ePlaying);
  EXPECT_TRUE(guard->IsEnabled());

  star->isAlive = false;
  rt.Frame();
  ASSERT_EQ(level->currentState, Level::eLosed);
  ASSERT_FALSE(guard->IsEnabled());
  // Cleared so that the flag found set below can only come from the dispatch that follows. After a
  // loss StartLevel still reaches star and bodyguard, but the state stays lost.
  star->levelStarted = false;
  StartLevel();
  EXPECT_EQ(level->currentState, Level::eLosed);
  EXPECT_TRUE(guard->IsEnabled());
  EXPECT_TRUE(star->levelStarted);
}

TEST_F(LevelRules, ProgressionAlongTheCarpet) {
  struct Case {
    Vec3 star;
    float progression;
  };
  // The value is 1 minus the distance left divided by the starting distance of 20. At z -10 the
  // distance is 30, giving -0.5; at z 30 it is 10, giving 0.5 again, so walking past the finish
  // lowers it. At (20, 0, 20) it is 20, giving 0: sideways distance counts too, and nothing is
  // clamped.
  const Case cases[] = {
      {{0, 0, 0}, 0.0f},    {{0, 0, 20}, 1.0f}, {{0, 0, 10}, 0.5f},
      {{0, 0, -10}, -0.5f}, {{0, 0, 30}, 0.5f}, {{20, 0, 20}, 0.0f},
  };
  for (const Case& c : cases) {
    // No frame is needed, as the progression is worked out from her position when asked.
    star->transform()->SetPosition(c.star);
    EXPECT_NEAR(level->GetCurrentProgression(), c.progression, 1e-5f)
        << c.star.x << "," << c.star.y << "," << c.star.z;
  }
}

// The panel object is never activated, yet the level has to find it and feed its slider.
TEST(LevelPanelFeed, TheHiddenPanelGetsTheProgressionEveryFrame) {
  Engine::Runtime rt;
  auto* panelObject = Engine::RectTransform::CreateObject("LevelPanel");
  panelObject->SetActive(false);
  auto* slider = panelObject->AddComponent<Engine::Slider>();
  auto* levelSlider = panelObject->AddComponent<Korvane::UI::DefaultLevelSlider>();
  levelSlider->slider = slider;
  auto* panel = panelObject->AddComponent<BodyguardLevelPanel>();
  panel->levelSlider = levelSlider;
  auto* star = Engine::SceneObject::Create("Star")->AddComponent<StarController>();
  star->SetEnabled(false);
  auto* level = Engine::SceneObject::Create("Level")->AddComponent<Level>();
  level->destinationTransform = Engine::SceneObject::Create("FinishLine")->transform();
  level->destinationTransform->SetPosition(Vec3(0, 0, 10));
  // The level takes its starting distance of 10 here, so the destination has to be placed before.
  // With 2.5 left afterwards the slider shows 0.75.
  rt.Frame();
  EXPECT_EQ(level->defaultLevelPanel.Get(), panel);
  star->transform()->SetPosition(Vec3(0, 0, 7.5f));
  rt.Frame();
  EXPECT_NEAR(slider->value(), 0.75f, 1e-5f);
}

TEST(LevelProgression, AStarStartingOnTheDestinationHasNothingLeftToWalk) {
  Engine::Runtime rt;
  auto* star = Engine::SceneObject::Create("Star")->AddComponent<StarController>();
  star->SetEnabled(false);
  auto* level = Engine::SceneObject::Create("Level")->AddComponent<Level>();
  // Both the starting distance and the distance left are zero, a ratio without a value. The exact
  // comparison with 1 would fail on a NaN.
  level->destinationTransform = star->transform();
  rt.Frame();
  EXPECT_EQ(level->GetCurrentProgression(), 1.0f);
}

TEST_F(LevelRules, ADestroyedLevelHearsNothingMore) {
  const std::size_t before = GlobalGameEvents::CallbackCount(GE::Game::LevelFinished);
  Engine::Destroy(level->sceneObject());
  rt.Frame();
  // Exactly one callback fewer: the level takes back its own registration and leaves those of
  // others alone.
  EXPECT_EQ(GlobalGameEvents::CallbackCount(GE::Game::LevelFinished), before - 1);
  Engine::LogCapture cap;
  GlobalGameEvents::DispatchEvent(GE::Game::LevelFinished);
  GlobalGameEvents::DispatchEvent(GE::Game::LevelWin);
  // The star outlives the level, so her flag would show whether a leftover callback still ran.
  GlobalGameEvents::DispatchEvent(GE::Game::StartLevel);
  EXPECT_FALSE(cap.Contains("Level Finished"));
  EXPECT_FALSE(star->levelStarted);
}

// With no bodyguard in the scene the reference stays null, and both the start and the loss, which
// otherwise switch the bodyguard on and off, have to get by without one.
TEST(LevelWithoutBodyguard, RunsWithTheStarAlone) {
  Engine::Runtime rt;
  auto* star = Engine::SceneObject::Create("Star")->AddComponent<StarController>();
  star->SetEnabled(false);
  auto* level = Engine::SceneObject::Create("Level")->AddComponent<Level>();
  level->destinationTransform = Engine::SceneObject::Create("FinishLine")->transform();
  rt.Frame();
  GlobalGameEvents::DispatchEvent(GE::Game::StartLevel);
  star->isAlive = false;
  rt.Frame();
  EXPECT_EQ(level->currentState, Level::eLosed);
  EXPECT_EQ(level->playerController.Get(), nullptr);
}

}  // namespace
