/*
 * Checks which UI objects lie under a screen point and in what order, front first. The fixture
 * makes two overlapping images on a canvas; tests then change siblings, sorting orders, switches
 * or masks and compare the names that Names() gets from RaycastAll. Changes are followed by a new
 * raycast without a frame in between, so the result must reflect the present state. Only the
 * finger test runs a frame, because injected touches need one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

namespace {

using Engine::Vec2;

// Two overlapping images on one canvas and a third canvas on top of the
// point (540, 960), the screen centre, at 1080x1920 (scale 1).
class Raycasts : public ::testing::Test {
 protected:
  Raycasts() : rt(UiTest::Options()) {
    events = UiTest::MakeEventSystem();
    canvas = UiTest::MakeCanvas("Canvas");
    back = UiTest::MakeImage("Back", canvas->transform(), {0, 0}, {400, 400});
    front = UiTest::MakeImage("Front", canvas->transform(), {50, 0}, {400, 400});
    rt.Frame();
  }
  // Keeps the order of the hits, so comparing lists checks the order as well as the members.
  std::vector<std::string> Names(Vec2 p) const {
    std::vector<std::string> out;
    for (const auto& r : events->RaycastAll(p)) out.push_back(r.sceneObject->name);
    return out;
  }
  using Names_t = std::vector<std::string>;
  const Vec2 centre{540, 960};
  Engine::Runtime rt;
  Engine::EventSystem* events = nullptr;
  Engine::Canvas* canvas = nullptr;
  Engine::Image* back = nullptr;
  Engine::Image* front = nullptr;
};

// Back spans x from 340 to 740 and Front from 390 to 790, so 360 hits only Back. Moving Back to
// the last place among its siblings is enough to swap the two.
TEST_F(Raycasts, LaterSiblingsComeFirst) {
  EXPECT_EQ(Names(centre), (Names_t{"Front", "Back"}));
  // Left of the front image only the back one is hit; outside both, nothing.
  EXPECT_EQ(Names({540 - 180, 960}), (Names_t{"Back"}));
  EXPECT_TRUE(Names({10, 10}).empty());
  back->transform()->SetAsLastSibling();
  EXPECT_EQ(Names(centre), (Names_t{"Back", "Front"}));
}

TEST_F(Raycasts, ChildrenAreAboveTheirParent) {
  auto* child = UiTest::MakeImage("Child", back->transform(), {0, 0}, {50, 50});
  (void)child;
  // The child is above Back but not above Front: an object's children stay within its place among
  // its siblings.
  EXPECT_EQ(Names(centre), (Names_t{"Front", "Child", "Back"}));
}

TEST_F(Raycasts, HigherSortingOrderWinsWhateverTheCreationOrder) {
  auto* top = UiTest::MakeCanvas("Top", 5);
  UiTest::MakeImage("OnTop", top->transform(), {0, 0}, {100, 100});
  auto* below = UiTest::MakeCanvas("Below", -1);
  UiTest::MakeImage("Under", below->transform(), {0, 0}, {100, 100});
  EXPECT_EQ(Names(centre), (Names_t{"OnTop", "Front", "Back", "Under"}));
  const auto hits = events->RaycastAll(centre);
  EXPECT_EQ(hits.front().sortingOrder, 5);
  EXPECT_GT(hits[0].depth, hits[1].depth);
  // The order may change while the canvas is live. At -5 the canvas falls even below the one at
  // -1, so its image moves from first to last.
  top->sortingOrder = -5;
  EXPECT_EQ(Names(centre), (Names_t{"Front", "Back", "Under", "OnTop"}));
}

TEST_F(Raycasts, SkipsWhatCannotBeHit) {
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  };
  // Each change comes with its undo, and the loop checks both, so no case can affect the next. The
  // group is removed with DestroyImmediate because the check after the undo runs without a frame.
  const std::vector<Case> cases = {
      {"raycast target off", [&] { front->raycastTarget = false; },
       [&] { front->raycastTarget = true; }},
      {"inactive object", [&] { front->sceneObject()->SetActive(false); },
       [&] { front->sceneObject()->SetActive(true); }},
      {"disabled graphic", [&] { front->SetEnabled(false); }, [&] { front->SetEnabled(true); }},
      {"group that lets hits through",
       [&] { front->sceneObject()->AddComponent<Engine::CanvasGroup>()->blocksRaycasts = false; },
       [&] { Engine::DestroyImmediate(front->GetComponent<Engine::CanvasGroup>()); }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(Names(centre), (Names_t{"Back"})) << c.what;
    c.undo();
    EXPECT_EQ(Names(centre), (Names_t{"Front", "Back"})) << c.what << " undone";
  }
  canvas->SetEnabled(false);
  EXPECT_TRUE(Names(centre).empty()) << "disabled canvas";
  EXPECT_FALSE(events->IsPointerOverGameObject(0));
}

TEST_F(Raycasts, MasksCutHitsToTheirRectangle) {
  auto* view = UiTest::MakeRect("View", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -500},
                                {200, 200});
  view->sceneObject()->AddComponent<Engine::RectMask2D>();
  UiTest::MakeImage("Item", view, {0, 80}, {100, 100});  // sticks out above the view
  // The view is centred at y = 460 and spans 360 to 560. The item's centre at 540 is inside it.
  EXPECT_EQ(Names({540, 960 - 500 + 80}), (Names_t{"Item"}));
  // At y = 575 the point is still on the item, which reaches 590, but above the view's top edge at
  // 560, so the mask rejects it.
  EXPECT_TRUE(Names({540, 960 - 500 + 115}).empty());
}

TEST_F(Raycasts, PointerOverReadsTheFingersPosition) {
  Engine::Input::InjectTouchDown(0, centre);
  Engine::Input::InjectTouchDown(1, {10, 10});
  rt.Frame();
  EXPECT_TRUE(events->IsPointerOverGameObject(0));
  EXPECT_FALSE(events->IsPointerOverGameObject(1));
  // Finger 2 has not touched the screen, which counts as not being over anything.
  EXPECT_FALSE(events->IsPointerOverGameObject(2));
  EXPECT_EQ(Engine::EventSystem::current(), events);
}

}  // namespace
