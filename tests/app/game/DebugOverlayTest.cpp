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
#include "engine/render/RenderSystem.h"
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
  // One panel: the framework's displays and the engine's statistics stay out of it.
  EXPECT_FALSE(fps->drawOwnGUI);
  EXPECT_FALSE(graph->drawOwnGUI);
  EXPECT_FALSE(Engine::RenderSystem::showOverlay);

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

TEST(DebugOverlay, ThePanelHoldsItsGraphAndFitsTheScreen) {
  struct Size {
    float w, h;
  };
  for (const Size& s : {Size{540, 960}, Size{1080, 1920}, Size{1920, 1080}, Size{320, 240}}) {
    const App::DebugOverlay::Layout l = App::DebugOverlay::LayoutFor(s.w, s.h);
    const Engine::Rect& p = l.panel;
    const Engine::Rect& g = l.graph;
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.width, s.w) << s.w << "x" << s.h;
    EXPECT_LE(p.y + p.height, s.h) << s.w << "x" << s.h;
    EXPECT_GT(g.x, p.x);
    EXPECT_GT(g.y, p.y + l.lineHeight * 0.9f) << "the rate line sits above the graph";
    EXPECT_LT(g.x + g.width, p.x + p.width);
    EXPECT_LT(g.y + g.height, p.y + p.height - l.lineHeight * 5) << "five lines under the graph";
    EXPECT_GE(l.fontSize, 12);
  }
}

}  // namespace
