/*
 * Checks that canvas scaling and anchored layout put rectangles at the right screen pixels. Each
 * test builds a runtime for a given screen size, adds a canvas and some rectangles, runs a frame
 * to lay them out and compares pixel results with values worked out by hand. Sizes and offsets are
 * given in canvas units and multiplied by the canvas scale to get pixels, with the origin at the
 * bottom left. Later tests cover screen resizes, the helpers that set offsets and sizes, and the
 * link between a transform's position and its anchored position.
 */
#include <gtest/gtest.h>

#include <array>

#include "UiTestSupport.h"
#include "engine/core/Screen.h"

namespace {

using Engine::Rect;
using Engine::Vec2;

// A match of 0 scales by the width ratio alone, 1 by the height ratio alone, and 0.5 by a balance
// of both.
struct ScreenCase {
  int width, height;
  float match;
  float scale;  // expected canvas scale factor
};

void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
  EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

class CanvasLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasLayout, ScalesToTheReferenceAndKeepsAnchoredElementsInPlace) {
  const ScreenCase c = GetParam();
  Engine::Runtime rt(UiTest::Options(c.width, c.height));
  auto* canvas = UiTest::MakeCanvas();
  // Set before the first frame so that the first layout already uses it.
  canvas->GetComponent<Engine::CanvasScaler>()->matchWidthOrHeight = c.match;
  Engine::Transform* root = canvas->transform();
  // Pinned to the top-right corner, 20 and 30 units in.
  auto* corner = UiTest::MakeRect("Corner", root, {1, 1}, {1, 1}, {-20, -30}, {200, 100}, {1, 1});
  // Stretched over the lower half with a 10-unit margin.
  auto* band = UiTest::MakeRect("Band", root, {0, 0}, {1, 0.5f}, {0, 0}, {-20, -20});
  // Centred child of the band, offset right.
  auto* inner = UiTest::MakeRect("Inner", band, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {100, 40});
  rt.Frame();

  const float s = c.scale, w = static_cast<float>(c.width), h = static_cast<float>(c.height);
  EXPECT_NEAR(canvas->EffectiveScaleFactor(), s, 1e-3f);
  ExpectRect(static_cast<Engine::RectTransform*>(root)->screenRect(), Rect{0, 0, w, h}, "canvas");
  // The pivot is the top-right corner, so the left edge is 20 + 200 = 220 units from the right
  // side of the screen and the bottom edge 30 + 100 = 130 units from the top.
  ExpectRect(corner->screenRect(), Rect{w - 220 * s, h - 130 * s, 200 * s, 100 * s}, "corner");
  // With stretched anchors the size is added to the parent's share: -20 leaves a margin of 10 on
  // each side, so the height is half the screen less 20 units.
  ExpectRect(band->screenRect(), Rect{10 * s, 10 * s, w - 20 * s, h / 2 - 20 * s}, "band");
  // The band's centre is at a quarter of the screen height. In x the offset of 50 units and half
  // the width of 100 cancel, so the left edge falls at the middle of the screen.
  ExpectRect(inner->screenRect(), Rect{w / 2 + 50 * s - 50 * s, h / 4 - 20 * s, 100 * s, 40 * s},
             "inner");
  // World corners are screen pixels, bottom-left first, clockwise.
  std::array<Engine::Vec3, 4> wc;
  corner->GetWorldCorners(wc);
  // Index 0 is the bottom-left corner and index 2 the top-right one, so these two checks cover a
  // left and a top edge.
  EXPECT_NEAR(wc[0].x, w - 220 * s, 0.01f);
  EXPECT_NEAR(wc[2].y, h - 30 * s, 0.01f);
}

// The reference size is 1080 by 1920. In landscape at match 0.5 the ratios 16/9 and 9/16 give
// exactly 1, since they are combined by multiplying and not by adding; a plain average would give
// about 1.17.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasLayout,
                         ::testing::Values(ScreenCase{1080, 1920, 0.5f, 1.0f},
                                           ScreenCase{540, 960, 0.5f, 0.5f},
                                           ScreenCase{540, 960, 0.0f, 0.5f},
                                           // Landscape: width ratio 16/9, height ratio 9/16.
                                           ScreenCase{1920, 1080, 0.5f, 1.0f},
                                           ScreenCase{1920, 1080, 0.0f, 1920.0f / 1080},
                                           ScreenCase{1920, 1080, 1.0f, 1080.0f / 1920}));

TEST(CanvasLayout, FollowsAScreenResizeBetweenFrames) {
  Engine::Runtime rt(UiTest::Options(1080, 1920));
  auto* canvas = UiTest::MakeCanvas();
  auto* corner = UiTest::MakeRect("Corner", canvas->transform(), {1, 0}, {1, 0}, {-10, 10},
                                  {100, 100}, {1, 0});
  rt.Frame();
  ExpectRect(corner->screenRect(), Rect{970, 10, 100, 100}, "before");
  // Halves both sides, so the scale drops from 1 to 0.5. The right margin of 10 becomes 5 and the
  // width of 100 becomes 50, which puts the left edge at 540 - 55 = 485.
  Engine::Screen::SetResolution(540, 960);
  rt.Frame();
  ExpectRect(corner->screenRect(), Rect{540 - 55, 5, 50, 50}, "after");
}

TEST(CanvasLayout, ConstantPixelSizeUsesTheScalersFactor) {
  Engine::Runtime rt(UiTest::Options(540, 960));
  auto* canvas = UiTest::MakeCanvas();
  auto* scaler = canvas->GetComponent<Engine::CanvasScaler>();
  scaler->uiScaleMode = Engine::CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2;
  auto* box =
      UiTest::MakeRect("Box", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0});
  rt.Frame();
  ExpectRect(box->screenRect(), Rect{0, 0, 20, 20}, "box");
  // At factor 2 a box of 10 units covers 20 pixels, and the canvas itself is 540 / 2 = 270 units
  // wide.
  EXPECT_NEAR(static_cast<Engine::RectTransform*>(canvas->transform())->rect().width, 270, 1e-3f);
}

TEST(RectTransformMath, OffsetsAndSizesFromParentEdges) {
  Engine::Runtime rt(UiTest::Options());
  auto* canvas = UiTest::MakeCanvas();
  auto* panel = UiTest::MakeRect("Panel", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Offsets are measured from the matching corners of the parent, so the upper one is negative to
  // move inward. The width becomes 1080 - 40 - 40 = 1000 and the height 1920 - 60 - 100 = 1760.
  panel->SetOffsetMin({40, 60});
  panel->SetOffsetMax({-40, -100});
  rt.Frame();
  ExpectRect(panel->screenRect(), Rect{40, 60, 1000, 1760}, "offsets");
  EXPECT_EQ(panel->offsetMin(), Vec2(40, 60));

  auto* bar = UiTest::MakeRect("Bar", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  bar->SetInsetAndSizeFromParentEdge(Engine::RectTransform::Edge::Top, 20, 80);
  bar->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, 300);
  rt.Frame();
  const Rect r = bar->screenRect();
  // The panel's top is at 1920 - 100 = 1820, and the inset of 20 is taken from there and not from
  // the screen, which gives 1800.
  EXPECT_NEAR(r.yMax(), 1920 - 100 - 20, 0.01f);
  EXPECT_NEAR(r.height, 80, 0.01f);
  EXPECT_NEAR(r.width, 300, 0.01f);
}

TEST(RectTransformMath, MovingTheTransformMovesTheAnchoredPosition) {
  Engine::Runtime rt(UiTest::Options());
  auto* canvas = UiTest::MakeCanvas();
  // Anchored to the bottom-left corner at scale 1, so the anchored position and the screen point
  // are the same numbers.
  auto* icon = UiTest::MakeRect("Icon", canvas->transform(), {0, 0}, {0, 0}, {100, 100}, {50, 50});
  rt.Frame();
  // Game code places UI at screen points through the transform.
  icon->SetPosition({300, 400, 0});
  rt.Frame();
  EXPECT_NEAR(icon->anchoredPosition.x, 300, 1e-3f);
  EXPECT_NEAR(icon->anchoredPosition.y, 400, 1e-3f);
  // And the anchored position still wins once it is set again.
  icon->anchoredPosition = {10, 20};
  rt.Frame();
  EXPECT_NEAR(icon->position().x, 10, 1e-3f);
  EXPECT_NEAR(icon->position().y, 20, 1e-3f);
}

}  // namespace

namespace {
// The marker is created after the last frame, so it has not been laid out when its position is
// set. The next layout must keep that position and not fall back to the anchored (0, 0) it was
// made with.
TEST(RectTransformMath, APositionSetBeforeTheFirstLayoutSticks) {
  Engine::Runtime rt(UiTest::Options());
  auto* canvas = UiTest::MakeCanvas();
  rt.Frame();
  auto* marker = UiTest::MakeRect("Marker", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {20, 20});
  marker->SetPosition({700, 800, 0});
  rt.Frame();
  EXPECT_NEAR(marker->screenRect().center().x, 700, 1e-3f);
  EXPECT_NEAR(marker->anchoredPosition.y, 800, 1e-3f);
}
}  // namespace
