/*
 * Checks what the UI puts in the 2D draw queue, without looking at rendered pixels. Canvas tests
 * clear the queue, let the UI system draw and inspect the queued items: rectangle, texture part,
 * colour and clipping. The last test does the same for immediate-mode labels and lines, which are
 * accepted only between BeginFrame and EndFrame. The queue is shared by all drawing, so it has to
 * be cleared before each count.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GL.h"
#include "engine/ui/GUI.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UISystem.h"

namespace {

using Engine::Rect;

void ExpectRect(const Rect& a, const Rect& e) {
  EXPECT_NEAR(a.x, e.x, 0.01f);
  EXPECT_NEAR(a.y, e.y, 0.01f);
  EXPECT_NEAR(a.width, e.width, 0.01f);
  EXPECT_NEAR(a.height, e.height, 0.01f);
}

// A 200x100 image 100 units right of the centre on a 540x960 screen (scale 0.5).
class ImageDrawing : public ::testing::Test {
 protected:
  ImageDrawing() : rt(UiTest::Options(540, 960)) {
    canvas = UiTest::MakeCanvas();
    image = UiTest::MakeImage("Image", canvas->transform(), {100, 0}, {200, 100});
    image->color = Engine::Color{0, 1, 0, 0.5f};
    rt.Frame();
  }
  // Returns a reference to the queue, which the next call empties and refills. Finish reading one
  // result before drawing again.
  const std::vector<Engine::Draw2DItem>& Draw() {
    Engine::Draw2D::Clear();
    Engine::UISystem::DrawCanvases();
    return Engine::Draw2D::Items();
  }
  Engine::Runtime rt;
  Engine::Canvas* canvas = nullptr;
  Engine::Image* image = nullptr;
};

TEST_F(ImageDrawing, QueuesOneQuadAtItsPixelRectangle) {
  const auto& items = Draw();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, Engine::Draw2DItem::Kind::Quad);
  // At scale 0.5 the offset of 100 units is 50 pixels and the image measures 100 by 50. Its left
  // edge is the centre 270, plus 50, less half the width.
  ExpectRect(items[0].rect, Rect{270 + 50 - 50, 480 - 25, 100, 50});
  EXPECT_EQ(items[0].texture, nullptr) << "no sprite: plain colour";
  EXPECT_EQ(items[0].color, (Engine::Color{0, 1, 0, 0.5f}));
  canvas->SetEnabled(false);
  EXPECT_TRUE(Draw().empty());
}

TEST_F(ImageDrawing, SpritesFillsGroupsAndMasks) {
  auto texture = Engine::Texture2D::Create(64, 32);
  // The sprite is the left half of the texture, so its u range runs from 0 to 0.5 before filling.
  image->sprite = Engine::Sprite::Create(texture, Rect{0, 0, 32, 32});
  image->type = Engine::Image::Type::Filled;
  image->fillAmount = 0.25f;
  canvas->sceneObject()->AddComponent<Engine::CanvasGroup>()->alpha = 0.5f;
  const auto& items = Draw();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].texture, texture.get());
  // A fill of 0.25 cuts both the quad and the texture part: 25 of 100 pixels, and 0.125 of the
  // sprite's 0.5. Cutting only one of them would squeeze or stretch the picture.
  ExpectRect(items[0].rect, Rect{270, 455, 25, 50});
  ExpectRect(items[0].uv, Rect{0, 0, 0.125f, 1});
  // The image's own alpha of 0.5 times the group's 0.5.
  EXPECT_NEAR(items[0].color.a, 0.25f, 1e-6f);

  auto* mask = UiTest::MakeRect("Mask", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  mask->sceneObject()->AddComponent<Engine::RectMask2D>();
  // Keeps the world position, so the image stays put and only the clip changes. The mask is
  // stretched over the canvas, so the clip is the whole screen.
  image->transform()->SetParent(mask, true);
  const auto& clipped = Draw();
  ASSERT_EQ(clipped.size(), 1u);
  EXPECT_TRUE(clipped[0].clipped);
  ExpectRect(clipped[0].clip, Rect{0, 0, 540, 960});

  image->color.a = 0;
  EXPECT_TRUE(Draw().empty()) << "invisible images are skipped";
}

TEST_F(ImageDrawing, PreserveAspectFitsTheSpriteByThePivot) {
  image->sprite = Engine::Sprite::Create(Engine::Texture2D::Create(32, 32));
  image->preserveAspect = true;
  const auto& items = Draw();
  ASSERT_EQ(items.size(), 1u);
  // A square sprite in a box of 100 by 50 pixels shrinks to 50 by 50 and stays centred on the
  // pivot at x = 320.
  ExpectRect(items[0].rect, Rect{270 + 50 - 25, 455, 50, 50});
}

TEST(ImmediateGUI, LabelsAndLinesGoToTheDrawListOnlyInsideOnGUI) {
  Engine::Runtime rt(UiTest::Options(540, 960));
  Engine::LogCapture cap;
  Engine::Draw2D::Clear();
  Engine::GUI::Label(Rect{0, 0, 200, 40}, "outside");
  EXPECT_TRUE(Engine::Draw2D::Items().empty());
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "OnGUI"));

  Engine::GUI::BeginFrame();
  Engine::GUIStyle style;
  style.fontSize = 20;
  style.color = Engine::Color::Yellow();
  Engine::GUI::Label(Rect{10, 10, 300, 40}, "FPS", style);
  // One item for each of the three characters.
  ASSERT_EQ(Engine::Draw2D::Items().size(), 3u);
  // Top-left origin: the label sits at the top of the screen.
  for (const auto& item : Engine::Draw2D::Items()) {
    // The label covers 10 to 50 from the top, while draw items count y from the bottom, so its
    // lower edge is at 960 - 50 = 910.
    EXPECT_GT(item.rect.y, 960 - 50);
    EXPECT_EQ(item.color, Engine::Color::Yellow());
  }
  Engine::Draw2D::Clear();
  // From here vertices run from 0 to 1 across the screen, so (0.5, 1) becomes pixel (270, 960).
  Engine::GL::LoadOrtho();
  Engine::GL::Begin(Engine::GL::LINES);
  // Comes before the vertices, since the colour applies to those that follow.
  Engine::GL::Color(Engine::Color::Red());
  Engine::GL::Vertex3(0, 0, 0);
  Engine::GL::Vertex3(0.5f, 1, 0);
  Engine::GL::Vertex3(1, 1, 0);  // unpaired: dropped
  Engine::GL::End();
  Engine::GUI::EndFrame();
  ASSERT_EQ(Engine::Draw2D::Items().size(), 1u);
  const auto& line = Engine::Draw2D::Items()[0];
  EXPECT_EQ(line.kind, Engine::Draw2DItem::Kind::Line);
  EXPECT_EQ(line.a, Engine::Vec2(0, 0));
  EXPECT_EQ(line.b, Engine::Vec2(270, 960));
  EXPECT_EQ(line.color, Engine::Color::Red());
}

}  // namespace
