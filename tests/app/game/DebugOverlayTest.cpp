// The F3 overlay: hidden at first, F3 shows and hides it with the
// framework's frame-rate counter and graph, and its figures follow the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "engine/render/Texture2D.h"
#include "game/crowd/CrowdCharacterController.h"
#include "tests/support/TempDataDir.h"

namespace {
namespace Diag = Korvane::Diagnostics;

// Plays the fan level in a full session and reads the overlay at four stages: hidden after two
// frames, shown after F3, with real figures twelve seconds on, and hidden again after a second F3.
// The stages build on each other, since the counts mean something only once the level has been
// running.
TEST(DebugOverlay, F3TogglesItAndItCountsTheActiveFansAndTimesTheServices) {
  App::SessionSettings s;
  s.overlay = true;
  App::GameSession session(s);
  std::string error;
  ASSERT_TRUE(session.Begin(error)) << error;
  AppTest::UseTestLevel(AppTest::FanLevelPath());
  App::BodyguardBot bot;
  // The bot acts before each step, so its input is in place when the frame reads it.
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

  // Down and up arrive before the same frame, so a tap shorter than a frame must still toggle the
  // overlay.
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
  // Each fan adds 0 or 1. A ragdoll does not count even while its flag says active, and the
  // overlay has to use the same rule for the numbers to agree.
  for (auto* fan : Engine::FindObjectsOfType<CrowdCharacterController>())
    active += fan->isActive && !fan->IsRagdoll();
  // With no active fan the text check below would pass on a bare zero.
  ASSERT_GT(active, 0);
  const std::string text = overlay->Text();
  // The words on both sides pin the whole number: with 3 active, neither "13 of" nor "30 of" would
  // match.
  EXPECT_NE(text.find("active fans " + std::to_string(active) + " of "), std::string::npos) << text;
  EXPECT_NE(text.find("draw calls "), std::string::npos) << text;
  // Not every 1/60 s frame has a 0.02 s physics step; over a few, most do.
  double physics = 0, navigation = 0;
  int steps = 0;
  // Times are summed because a single frame may have no physics step. From an empty remainder the
  // six frames take 0, 1, 1, 1, 1 and 1 steps.
  for (int i = 0; i < 6; ++i) {
    frames(1);
    const Engine::FrameStats& stats = Engine::FrameStats::LastFrame();
    physics += stats.physicsMs;
    navigation += stats.navigationMs;
    steps += stats.fixedSteps;
    // Holds in both directions: a frame without a step must report no physics time at all, not a
    // leftover from the frame before.
    EXPECT_EQ(stats.physicsMs > 0, stats.fixedSteps > 0);
  }
  EXPECT_EQ(steps, 5);  // 6 frames of 1/60 s hold 5 steps of 0.02 s
  EXPECT_GT(physics, 0);
  EXPECT_GT(navigation, 0);

  // This time the key stays down over a whole frame and is released in the next; the pair must
  // still count as one toggle.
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
  // Portrait at two scales, landscape, and a screen so small that the minimum font size competes
  // with the space available.
  for (const Size& s : {Size{540, 960}, Size{1080, 1920}, Size{1920, 1080}, Size{320, 240}}) {
    const App::DebugOverlay::Layout l = App::DebugOverlay::LayoutFor(s.w, s.h);
    const Engine::Rect& p = l.panel;
    const Engine::Rect& g = l.graph;
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    // The panel may touch the screen's edge, while the graph below must lie strictly inside the
    // panel.
    EXPECT_LE(p.x + p.width, s.w) << s.w << "x" << s.h;
    EXPECT_LE(p.y + p.height, s.h) << s.w << "x" << s.h;
    EXPECT_GT(g.x, p.x);
    EXPECT_GT(g.y, p.y + l.lineHeight * 0.9f) << "the rate line sits above the graph";
    EXPECT_LT(g.x + g.width, p.x + p.width);
    EXPECT_LT(g.y + g.height, p.y + p.height - l.lineHeight * 5) << "five lines under the graph";
    EXPECT_GE(l.fontSize, 12);
  }
}

TEST(DebugOverlay, AHeadlessScreenshotWithOverlayShowsThePanel) {
  const std::string dir = std::string(BODYGUARD_TEST_BINARY_DIR) + "/overlay-shot";
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/overlay.png";
  // A picture left by an earlier run would otherwise satisfy the check that one was written.
  std::filesystem::remove(png);
  const TestSupport::TempDataDir data("overlay-shot");
  // Both display variables are removed, so the program has to render without a window system. Its
  // error output joins the same file, where the skip condition below looks for its message.
  const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + BODYGUARD_APP_PATH +
                          " --headless --overlay --width 540 --height 960 --frames 30 --fresh" +
                          " --screenshot " + png + data.Arg() + " > " + dir + "/out.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream log(dir + "/out.txt");
  const std::string out((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // Only this exit code together with this message skips the test; an exit code of 1 for another
  // reason fails on the next line.
  if (WEXITSTATUS(rc) == 1 && out.find("offscreen rendering unavailable") != std::string::npos)
    GTEST_SKIP() << out;
  ASSERT_EQ(WEXITSTATUS(rc), 0) << out;
  std::ifstream f(png, std::ios::binary);
  ASSERT_TRUE(f) << "no PNG written; output:\n" << out;
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Engine::Texture2D t;
  ASSERT_TRUE(t.LoadImage(bytes));
  // The size must match the one on the command line, or the pixels sampled would not be the
  // panel's.
  const App::DebugOverlay::Layout l = App::DebugOverlay::LayoutFor(540, 960);
  // Texture rows count from the bottom; the layout's from the top.
  int dark = 0, ink = 0, all = 0;
  // Two pixels are left out on each side so that the panel's border does not enter the counts.
  for (int y = static_cast<int>(l.panel.y) + 2;
       y < static_cast<int>(l.panel.y + l.panel.height) - 2; ++y)
    for (int x = static_cast<int>(l.panel.x) + 2;
         x < static_cast<int>(l.panel.x + l.panel.width) - 2; ++x) {
      // The picture is 960 rows high, so layout row 0 is texture row 959.
      const Engine::Color c = t.GetPixel(x, 959 - y);
      ++all;
      dark += c.r < 0.25f && c.g < 0.25f && c.b < 0.3f;
      ink += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
    }
  // More than 60% must be dark and more than 2% near white. Both comparisons are strict, so an
  // empty panel area, with all three counts at 0, fails too.
  EXPECT_GT(dark, all * 6 / 10) << "the panel is not dark";
  EXPECT_GT(ink, all / 50) << "no white text or graph lines on the panel";
}

}  // namespace
