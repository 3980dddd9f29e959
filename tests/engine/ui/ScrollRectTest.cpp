/*
 * Drives a horizontal ScrollRect with injected touches and watches where its content ends up. The
 * fixture's drag helper feeds the finger in one step per frame, and the tests then run further
 * frames to see the spring or the fling play out. A separate test covers the warning for an image
 * on a plain object.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"

namespace {

using Engine::Vec2;

// A full-screen view over content three screens wide, left edges aligned.
class Scrolling : public ::testing::Test {
 protected:
  Scrolling() : rt(UiTest::Options()) {
    UiTest::MakeEventSystem();
    auto* canvas = UiTest::MakeCanvas();
    auto* view = UiTest::MakeRect("View", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    view->sceneObject()->AddComponent<Engine::Image>();  // takes the finger
    // Anchor and pivot both sit on the left edge, so anchoredPosition.x is 0 at the start and 1080
    // - 3240 = -2160 at the far end.
    content = UiTest::MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0}, {3240, 0}, {0, 0.5f});
    scroll = view->sceneObject()->AddComponent<Engine::ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    scroll->onValueChanged.AddListener([this](Vec2) { ++changes; });
    rt.Frame();
  }
  void Drag(Vec2 from, Vec2 to, int steps) {
    Engine::Input::InjectTouchDown(0, from);
    rt.Frame();
    for (int i = 1; i <= steps; ++i) {
      // The cast keeps the division in floating point. Going from x 500 to 900 in 4 steps gives
      // 600, 700, 800 and 900, so the last move lands exactly on `to`.
      Engine::Input::InjectTouchMove(0, from + (to - from) * (static_cast<float>(i) / steps));
      rt.Frame();
    }
    Engine::Input::InjectTouchUp(0, to);
    rt.Frame();
  }
  Engine::Runtime rt;
  Engine::RectTransform* content = nullptr;
  Engine::ScrollRect* scroll = nullptr;
  int changes = 0;
};

TEST_F(Scrolling, AnElasticEdgeSpringsBack) {
  // Without inertia, movement after the release comes from the spring alone.
  scroll->inertia = false;
  Drag({500, 960}, {900, 960}, 4);  // pulls the content right, past its left edge
  EXPECT_GT(content->anchoredPosition.x, 0);
  EXPECT_LT(content->anchoredPosition.x, 400) << "the rubber band gives less than the finger moved";
  rt.Frames(120);
  EXPECT_NEAR(content->anchoredPosition.x, 0, 0.5f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-3f);
  EXPECT_GT(changes, 0);
}

TEST_F(Scrolling, InertiaCarriesAFlingAndClampedStopsAtTheEnd) {
  scroll->movementType = Engine::ScrollRect::MovementType::Clamped;
  Drag({900, 960}, {300, 960}, 3);
  const float released = content->anchoredPosition.x;
  // The finger travelled 600 pixels to the left; the bound leaves up to 100 for movement the
  // content does not follow.
  EXPECT_LT(released, -500);
  rt.Frames(5);
  EXPECT_LT(content->anchoredPosition.x, released) << "still moving after the finger left";
  rt.Frames(300);
  EXPECT_GE(content->anchoredPosition.x, -(3240 - 1080) - 1e-3f);
  EXPECT_EQ(scroll->velocity(), Vec2(0));
  scroll->SetHorizontalNormalizedPosition(2);  // clamped to the end
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4f);
}

TEST(GraphicWarnings, AGraphicWithoutARectTransformIsReported) {
  Engine::Runtime rt(UiTest::Options());
  Engine::LogCapture cap;
  // SceneObject::Create is used here instead of RectTransform::CreateObject, and the log capture
  // is already in place because no frame runs before the check.
  Engine::SceneObject::Create("Plain")->AddComponent<Engine::Image>();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "has no RectTransform")) << cap.Dump();
}

}  // namespace
