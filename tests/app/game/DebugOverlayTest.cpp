// The F3 overlay: hidden at first, F3 shows and hides it with the
// framework's frame-rate counter and graph, and its figures follow the game.
#include <gtest/gtest.h>

#include <string>

#include "TestLevel.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/FPSCounter.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/FramerateProfiler.h"
#include "app/bodyguard/BodyguardBot.h"
#include "app/bodyguard/DebugOverlay.h"
#include "app/bodyguard/GameSession.h"
#include "engine/core/Find.h"
#include "engine/core/FrameStats.h"
#include "engine/input/Input.h"
#include "game/CrowdCharacterController.h"

namespace {
namespace Diag = Korvane::Diagnostics;

TEST(DebugOverlay, F3TogglesItAndItCountsTheActiveFansAndTimesTheServices) {
  App::SessionSettings s;
  s.overlay = true;
  App::GameSession session(s);
  std::string error;
  ASSERT_TRUE(session.Begin(error)) << error;
  AppTest::UseTestLevel(AppTest::FanLevelPath());
  App::BodyguardBot bot;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      bot.BeforeFrame();
      session.Step();
    }
  };
  frames(2);
  App::DebugOverlay* overlay = Engine::FindObjectOfType<App::DebugOverlay>();
  ASSERT_NE(overlay, nullptr);
  auto* fps = overlay->GetComponent<Diag::FPSCounter>();
  auto* graph = overlay->GetComponent<Diag::FramerateProfiler>();
  ASSERT_TRUE(fps && graph);
  EXPECT_FALSE(overlay->shown);
  EXPECT_FALSE(fps->IsEnabled());

  Engine::Input::InjectKey(Engine::KeyCode::F3, true);
  Engine::Input::InjectKey(Engine::KeyCode::F3, false);
  frames(1);
  EXPECT_TRUE(overlay->shown);
  EXPECT_TRUE(fps->IsEnabled());
  EXPECT_TRUE(graph->IsEnabled());

  // Well into the level: fans awake, physics and agents at work.
  frames(60 * 12);
  int active = 0;
  for (auto* fan : Engine::FindObjectsOfType<CrowdCharacterController>())
    active += fan->isActive && !fan->IsRagdoll();
  ASSERT_GT(active, 0);
  const std::string text = overlay->Text();
  EXPECT_NE(text.find("active fans " + std::to_string(active) + " of "), std::string::npos) << text;
  EXPECT_NE(text.find("draw calls "), std::string::npos) << text;
  // Not every 1/60 s frame has a 0.02 s physics step; over a few, most do.
  double physics = 0, navigation = 0;
  int steps = 0;
  for (int i = 0; i < 6; ++i) {
    frames(1);
    const Engine::FrameStats& stats = Engine::FrameStats::LastFrame();
    physics += stats.physicsMs;
    navigation += stats.navigationMs;
    steps += stats.fixedSteps;
    EXPECT_EQ(stats.physicsMs > 0, stats.fixedSteps > 0);
  }
  EXPECT_EQ(steps, 5);  // 6 frames of 1/60 s hold 5 steps of 0.02 s
  EXPECT_GT(physics, 0);
  EXPECT_GT(navigation, 0);

  Engine::Input::InjectKey(Engine::KeyCode::F3, true);
  frames(1);
  Engine::Input::InjectKey(Engine::KeyCode::F3, false);
  frames(1);
  EXPECT_FALSE(overlay->shown);
  EXPECT_FALSE(graph->IsEnabled());
}

}  // namespace
