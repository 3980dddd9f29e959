/*
 * Covers text from layout to drawing: wrapping, alignment, truncation, best fit, the quads sent to
 * Draw2D, a missing font and UTF-8 decoding. Most tests change a label's fields or rectangle and
 * call ComputeLayout directly, with no frame in between, so the layout has to reflect the current
 * values on each call. The drawing tests clear Draw2D, draw the canvases themselves and inspect
 * the queued items.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace {

using Engine::TextAnchor;

class Texts : public ::testing::Test {
 protected:
  Texts() : rt(UiTest::Options()) {
    auto* canvas = UiTest::MakeCanvas();
    rect = UiTest::MakeRect("Label", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                            {600, 300});
    label = rect->sceneObject()->AddComponent<Engine::Text>();
    label->text = "The star walks the red carpet";
    label->fontSize = 40;
    rt.Frame();
  }
  // Returns the x where the first glyph is placed, measured from the rectangle's centre, or 0 when
  // the layout has no glyphs.
  float FirstPenX() const {
    const auto layout = label->ComputeLayout();
    return layout.glyphs.empty() ? 0 : layout.glyphs.front().pen.x;
  }
  Engine::Runtime rt;
  Engine::RectTransform* rect = nullptr;
  Engine::Text* label = nullptr;
};

TEST_F(Texts, WrappingANarrowRectangleMakesMoreLines) {
  // Without a font the measurements below would mean nothing, so the test stops here.
  ASSERT_NE(label->GetFont(), nullptr) << "the default font ships with the assets";
  const auto wide = label->ComputeLayout();
  EXPECT_EQ(wide.lines.size(), 1u);
  rect->sizeDelta = {200, 600};
  const auto narrow = label->ComputeLayout();
  EXPECT_GT(narrow.lines.size(), 2u);
  for (const auto& line : narrow.lines) EXPECT_LE(line.width, 200.0f + 1e-3f);
  // Lines run downwards.
  EXPECT_LT(narrow.lines[1].baseline, narrow.lines[0].baseline);
  // Overflow keeps one line whatever the width.
  label->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
  EXPECT_EQ(label->ComputeLayout().lines.size(), 1u);
  // The preferred width ignores the rectangle, which is 200 wide by now, and equals the width of
  // the unwrapped line measured at the start.
  EXPECT_NEAR(label->preferredWidth(), wide.lines[0].width, 1e-3f);
}

TEST_F(Texts, AlignmentMovesTheGlyphs) {
  const float width = label->ComputeLayout().lines[0].width;
  struct Case {
    TextAnchor anchor;
    float expectedX;
  };
  const Case cases[] = {{TextAnchor::UpperLeft, -300},
                        {TextAnchor::MiddleCenter, -width / 2},
                        {TextAnchor::LowerRight, 300 - width}};
  for (const Case& c : cases) {
    label->alignment = c.anchor;
    EXPECT_NEAR(FirstPenX(), c.expectedX, 1e-3f) << static_cast<int>(c.anchor);
  }
  label->alignment = TextAnchor::UpperLeft;
  const float upper = label->ComputeLayout().lines[0].baseline;
  label->alignment = TextAnchor::LowerLeft;
  const float lower = label->ComputeLayout().lines[0].baseline;
  EXPECT_LT(lower, upper);
  // The rectangle is 300 high and centred on 0, so its bottom edge is at -150.
  EXPECT_GT(lower, -150.0f) << "the line stays inside the rectangle";
}

TEST_F(Texts, TruncatesLinesBelowTheRectangleButKeepsTheFirst) {
  label->text = "one\ntwo\nthree\nfour\nfive\nsix\nseven";
  rect->sizeDelta = {600, 120};
  const auto cut = label->ComputeLayout();
  EXPECT_LT(cut.lines.size(), 7u);
  // totalLines counts the lines before truncation, so it stays at 7 while the list of lines gets
  // shorter.
  EXPECT_EQ(cut.totalLines, 7);
  // A height of 5 is too small for even one line at size 40, yet the first line is still kept.
  rect->sizeDelta = {600, 5};
  EXPECT_EQ(label->ComputeLayout().lines.size(), 1u);
  label->verticalOverflow = Engine::VerticalWrapMode::Overflow;
  EXPECT_EQ(label->ComputeLayout().lines.size(), 7u);
}

TEST_F(Texts, BestFitShrinksToFit) {
  label->text = "A rather long sentence that cannot fit in a small box at a large size";
  rect->sizeDelta = {300, 100};
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 8;
  label->resizeTextMaxSize = 60;
  const auto layout = label->ComputeLayout();
  // A result strictly below the maximum shows that the size really shrank; 60 would mean the text
  // fitted at once.
  EXPECT_LT(layout.fontSize, 60);
  EXPECT_GE(layout.fontSize, 8);
  EXPECT_LE(layout.extent.y, 100.0f + 1e-3f);
}

TEST_F(Texts, DrawsOneQuadPerVisibleGlyphFromTheAtlas) {
  label->text = "Hi there";
  label->color = Engine::Color::Red();
  // Items queued by the fixture's frame must go first, or the exact count below would include
  // them.
  Engine::Draw2D::Clear();
  Engine::UISystem::DrawCanvases();
  const auto& items = Engine::Draw2D::Items();
  ASSERT_EQ(items.size(), 7u) << "spaces draw nothing";
  const Engine::Texture2D* atlas = label->GetFont()->atlas();
  for (const auto& item : items) {
    EXPECT_EQ(item.texture, atlas);
    EXPECT_EQ(item.color, Engine::Color::Red());
    // The label's left edge is at 540 - 300 = 240 pixels; the extra 1 gives a glyph room to start
    // slightly outside.
    EXPECT_GT(item.rect.x, 540 - 300 - 1);
  }
  // The glyph for 'H' has ink in the atlas.
  const auto& h = items.front();
  // Samples the centre of the glyph's atlas area, which for an H falls on the crossbar. The uv
  // values are fractions of the atlas, so they are scaled by its size.
  const int px = static_cast<int>((h.uv.x + h.uv.width / 2) * atlas->width());
  const int py = static_cast<int>((h.uv.y + h.uv.height / 2) * atlas->height());
  EXPECT_GT(atlas->GetPixel(px, py).a, 0.5f);
}

TEST(TextFonts, AMissingFontIsReportedOnceAndDrawsNothing) {
  Engine::Runtime rt(UiTest::Options());
  Engine::LogCapture cap;
  auto* canvas = UiTest::MakeCanvas();
  auto* rect = UiTest::MakeRect("Label", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* label = rect->sceneObject()->AddComponent<Engine::Text>();
  label->text = "hello";
  label->font = "fonts/Missing.ttf";
  // Drawing three times shows that the error is logged on the first attempt only and not once per
  // draw.
  for (int i = 0; i < 3; ++i) {
    Engine::Draw2D::Clear();
    Engine::UISystem::DrawCanvases();
    EXPECT_TRUE(Engine::Draw2D::Items().empty());
  }
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "fonts/Missing.ttf"));
  EXPECT_EQ(label->preferredWidth(), 0);
}

TEST(TextFonts, DecodesUtf8AndReplacesBrokenBytes) {
  // The bytes hold sequences of one, two, three and four bytes, then a lone lead byte C3 with
  // nothing after it, which becomes the replacement character FFFD. C3 A9, for instance, gives 3 *
  // 64 + 0x29 = 0xE9.
  const auto cps = Engine::TextGenerator::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3");
  EXPECT_EQ(cps, (std::vector<std::uint32_t>{'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD}));
}

}  // namespace
